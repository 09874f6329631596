/*
 * Builds a complete Jet3 or Jet4 database file in memory from a Database description, then
 * optionally writes it to disk. Writer keeps the file as a growing vector of zero-filled pages,
 * where a page's index is its page number, and links rows by page/row pointers packed as
 * page<<8|row. build validates names and writes page 0 from makeHeader. It then sets aside page 1
 * for map rows and gives the catalog and each table a definition page, so the catalog's lands on
 * page 2. Next it stores the catalog rows and each table's encoded rows, with memos inline or on
 * long-value pages. Last it fills in the usage-map rows and table definitions and joins the pages.
 */
#include "codeaids/JetWriter.h"

#include "common/TextFile.h"

#include <QSet>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace jet {

// Each string becomes one cell of the row, in order.
Row textRow(const QStringList& texts)
{
    Row r;
    for (const QString& t : texts)
        r.append(t);
    return r;
}

namespace {

// Column type codes written into table definitions; memo and OLE codes come from JetFormat.h.
enum : std::uint8_t { TypeInt = 0x03, TypeLong = 0x04, TypeText = 0x0A };
enum : std::uint8_t { FlagFixed = 0x01, FlagUpdatable = 0x02 };
// Written into the Flags field of the catalog row of each table marked system, which only the
// catalog is.
constexpr std::uint32_t SystemTableFlags = 0x80000002u;
constexpr int MaxNameLength = 64;
constexpr int MaxTextLength = 255;

// fixedOffset and varIndex stay 0 until layout fills them; a column uses one or the other
// depending on fixedSize.
struct Col {
    QString name;
    std::uint8_t type = TypeText;
    int fixedSize = 0;   // 0: variable length
    int fixedOffset = 0;
    int varIndex = 0;
};

// One encoded field of a row; a memo's bytes are its 12-byte header with
// any inline text.
struct Field {
    // A null field leaves its fixed bytes zero, adds no variable bytes and leaves its null-mask
    // bit clear in packRow.
    bool null = true;
    QByteArray bytes;
};

struct TablePlan {
    QString name;
    bool system = false;
    QList<Col> cols;
    std::vector<std::vector<Field>> rows;
    std::uint32_t tdefPage = 0;
    // Each is the page/row of a row on a map page, assigned in build before any map bytes exist.
    std::uint32_t usedMap = 0;   // page/row pointers of the two map rows
    std::uint32_t freeMap = 0;
    std::vector<std::uint32_t> dataPages;
};

class Writer {
public:
    // m_mapSize is the byte length of one usage-map row; with its 5-byte header a bitmap map
    // covers 984 pages in Jet3 (123*8) and 472 in Jet4 (59*8).
    explicit Writer(Version v)
        : m_v(v), m_ps(pageSize(v)), m_rco(rowCountOffset(v)), m_mapSize(v == Version::Jet3 ? 128 : 64)
    {
    }

    QByteArray build(const Database& db, QString* error);

private:
    // Pages.
    std::uint32_t newPage()
    {
        // Page 0 is allocated like any other and then overwritten with the header in build.
        m_pages.emplace_back(m_ps, '\0');
        return std::uint32_t(m_pages.size() - 1);
    }
    std::uint8_t* page(std::uint32_t n) { return reinterpret_cast<std::uint8_t*>(m_pages[n].data()); }

    // The free-space word starts at the page size less the row-count field and its offset: Jet4
    // 4096-12-2 = 4082. Bytes 4-7 name the owning table-definition page, or carry the LVAL tag on
    // long-value pages.
    void initRowPage(std::uint32_t n, std::uint32_t owner, bool longValues)
    {
        std::uint8_t* p = page(n);
        p[0] = PageData;
        p[1] = 0x01;
        qToLittleEndian<std::uint16_t>(std::uint16_t(m_ps - m_rco - 2), p + 2);
        if (longValues)
            std::memcpy(p + 4, LongValueTag, 4);
        else
            qToLittleEndian<std::uint32_t>(owner, p + 4);
    }
    int freeSpace(std::uint32_t n) { return qFromLittleEndian<std::uint16_t>(page(n) + 2); }
    // Stores a row from the end of the page down; returns its row number.
    int addRow(std::uint32_t n, const QByteArray& row)
    {
        std::uint8_t* p = page(n);
        const int rows = qFromLittleEndian<std::uint16_t>(p + m_rco);
        // The last offset entry sits at m_rco + 2*rows, because entry k is at m_rco + 2 + 2k.
        const int top = rows == 0 ? m_ps : qFromLittleEndian<std::uint16_t>(p + m_rco + 2 * rows);
        const int start = top - int(row.size());
        std::memcpy(p + start, row.constData(), size_t(row.size()));
        qToLittleEndian<std::uint16_t>(std::uint16_t(start), p + m_rco + 2 + 2 * rows);
        qToLittleEndian<std::uint16_t>(std::uint16_t(rows + 1), p + m_rco);
        qToLittleEndian<std::uint16_t>(std::uint16_t(freeSpace(n) - row.size() - 2), p + 2);
        return rows;
    }
    // Largest row an empty page can take with its offset entry: 4080 bytes in Jet4, 2036 in Jet3.
    int maxRow() const { return m_ps - m_rco - 2 - 2; }

    // Encodings.
    bool encodeText(const QString& text, QByteArray& out, QString* error) const;
    QByteArray memoHeader(std::uint32_t length, std::uint8_t kind, std::uint32_t pageRow) const;
    std::uint32_t storeLongValue(const QByteArray& data);
    QByteArray packRow(const TablePlan& t, const std::vector<Field>& fields) const;
    bool encodeRows(TablePlan& t, const Table& source, QString* error);
    void storeRows(TablePlan& t);
    QByteArray usageMap(const std::vector<std::uint32_t>& pages, QString* error);
    bool writeTableDef(const TablePlan& t, QString* error);

    static Col fixedCol(const char* name, std::uint8_t type, int size)
    {
        Col c;
        c.name = QString::fromLatin1(name);
        c.type = type;
        c.fixedSize = size;
        return c;
    }
    static Col varCol(const QString& name, std::uint8_t type)
    {
        Col c;
        c.name = name;
        c.type = type;
        return c;
    }
    static void layout(TablePlan& t)
    {
        int offset = 0, var = 0;
        for (Col& c : t.cols) {
            if (c.fixedSize) {
                c.fixedOffset = offset;
                offset += c.fixedSize;
            } else {
                c.varIndex = var++;
            }
        }
    }

    Version m_v;
    int m_ps;
    int m_rco;
    int m_mapSize;
    std::vector<QByteArray> m_pages;
    std::uint32_t m_longValuePage = 0;   // the long-value page being filled
    std::uint32_t m_longValueOwner = 0;
};

// Jet4 text is UTF-16 little-endian, two bytes per QChar. Jet3 text goes through encodeJet3, and
// the error quotes the first 40 characters.
bool Writer::encodeText(const QString& text, QByteArray& out, QString* error) const
{
    if (m_v == Version::Jet4) {
        out.resize(text.size() * 2);
        auto* p = reinterpret_cast<std::uint8_t*>(out.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            qToLittleEndian<char16_t>(text.at(i).unicode(), p + 2 * i);
        return true;
    }
    const std::optional<QByteArray> b = encodeJet3(text);
    if (!b) {
        if (error)
            *error = QStringLiteral("text has characters GBK cannot hold: %1").arg(text.left(40));
        return false;
    }
    out = *b;
    return true;
}

// Bytes 0-3 hold the length's low 24 bits under the kind byte, bytes 4-7 the page/row pointer, and
// bytes 8-11 stay zero. encodeRows rejects lengths above MaxLongValueLength before calling this.
QByteArray Writer::memoHeader(std::uint32_t length, std::uint8_t kind, std::uint32_t pageRow) const
{
    QByteArray h(LongValueHeaderSize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(h.data());
    qToLittleEndian<std::uint32_t>((length & MaxLongValueLength) | (std::uint32_t(kind) << 24), p);
    qToLittleEndian<std::uint32_t>(pageRow, p + 4);
    return h;
}

// A memo too long for its row goes into long-value pages: one row when it
// fits a page, else a chain of rows each led by the pointer to the next.
std::uint32_t Writer::storeLongValue(const QByteArray& data)
{
    // Each fresh page becomes the current long-value page, so later single-row values may share
    // the last page of a chain.
    const auto fresh = [this] {
        m_longValuePage = newPage();
        initRowPage(m_longValuePage, 0, true);
    };
    if (data.size() <= maxRow()) {
        // m_longValuePage 0 means no page is open yet, since page 0 is never a long-value page;
        // build resets it for each table.
        if (m_longValuePage == 0 || freeSpace(m_longValuePage) < data.size() + 2)
            fresh();
        const int row = addRow(m_longValuePage, data);
        return (m_longValuePage << 8) | std::uint32_t(row);
    }
    // Each chain row spends 4 bytes on the next row's pointer. In Jet4 a 10000-byte memo splits at
    // 0, 4076 and 8152 into three rows on three fresh pages.
    const int chunk = maxRow() - 4;
    // Records where each row's 4-byte lead sits, so the next row's pointer can be patched into it
    // once that row exists; the last row's lead stays zero.
    std::vector<std::pair<std::uint32_t, int>> where;   // page, byte offset of the row
    std::uint32_t first = 0;
    for (qsizetype at = 0; at < data.size(); at += chunk) {
        fresh();
        QByteArray row(4, '\0');
        row += data.mid(at, chunk);
        const int r = addRow(m_longValuePage, row);
        const std::uint32_t pageRow = (m_longValuePage << 8) | std::uint32_t(r);
        if (where.empty())
            first = pageRow;
        else
            qToLittleEndian<std::uint32_t>(pageRow, page(where.back().first) + where.back().second);
        where.emplace_back(m_longValuePage, qFromLittleEndian<std::uint16_t>(
                                                page(m_longValuePage) + m_rco + 2 + 2 * r));
    }
    return first;
}

// Row layout: the column count (2 bytes Jet4, 1 byte Jet3), the fixed area, then variable data in
// column order. After that comes a trailer of the end-of-data offset, the variable offsets in
// reverse, the variable count and the null mask. Offsets count from the row's first byte. A null
// variable column gets the same offset as the next one, giving it zero length.
QByteArray Writer::packRow(const TablePlan& t, const std::vector<Field>& fields) const
{
    const int n = int(t.cols.size());
    QByteArray r;
    if (m_v == Version::Jet4) {
        r.append(char(n & 0xFF)).append(char(n >> 8));
    } else {
        r.append(char(n));
    }
    const int head = int(r.size());
    int fixedSize = 0;
    for (const Col& c : t.cols)
        fixedSize += c.fixedSize;
    r.append(QByteArray(fixedSize, '\0'));
    std::vector<int> offsets;
    for (int i = 0; i < n; ++i) {
        const Col& c = t.cols[i];
        const Field& f = fields[size_t(i)];
        if (c.fixedSize) {
            if (!f.null)
                std::memcpy(r.data() + head + c.fixedOffset, f.bytes.constData(),
                            size_t(qMin<qsizetype>(f.bytes.size(), c.fixedSize)));
        } else {
            offsets.push_back(int(r.size()));
            if (!f.null)
                r.append(f.bytes);
        }
    }
    const int eod = int(r.size());
    const int nv = int(offsets.size());
    // Bit i is set for each non-null column i; the catalog's six columns with LvProp null give one
    // byte, 0x1F.
    QByteArray mask((n + 7) / 8, '\0');
    for (int i = 0; i < n; ++i) {
        if (!fields[size_t(i)].null)
            mask[i / 8] = char(mask[i / 8] | (1 << (i % 8)));
    }
    if (m_v == Version::Jet4) {
        const auto put16 = [&r](int v) { r.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
        put16(eod);
        for (int k = nv - 1; k >= 0; --k)
            put16(offsets[size_t(k)]);
        put16(nv);
        r.append(mask);
        return r;
    }
    // Jet3 offsets are single bytes; a jump table names, for each 256-byte
    // boundary, the first offset past it. The table's size follows from
    // the whole row's length, which includes the table itself.
    const int base = eod + 1 + nv + 1 + int(mask.size());
    const int needed = eod / 256;
    int jumps = needed;
    while ((base + jumps - 1) / 256 > jumps)
        ++jumps;
    const auto offsetAt = [&](int i) { return i < nv ? offsets[size_t(i)] : eod; };
    r.append(char(eod & 0xFF));
    for (int k = nv - 1; k >= 0; --k)
        r.append(char(offsets[size_t(k)] & 0xFF));
    std::vector<std::uint8_t> table(size_t(jumps), 0xFF);
    // Entry k is the index of the first variable column starting at or past (k+1)*256, or nv. With
    // offsets 10, 200, 280 and eod 300, entry 0 is 2. Entries past needed stay 0xFF.
    for (int k = 0; k < needed; ++k) {
        int i = 0;
        while (offsetAt(i) < (k + 1) * 256)
            ++i;
        table[size_t(k)] = std::uint8_t(i);
    }
    for (int k = jumps - 1; k >= 0; --k)
        r.append(char(table[size_t(k)]));
    r.append(char(nv));
    r.append(mask);
    return r;
}

bool Writer::encodeRows(TablePlan& t, const Table& source, QString* error)
{
    // Inline memos stay small enough that each Jet3 field crosses at most
    // one 256-byte boundary.
    const int inlineLimit = m_v == Version::Jet3 ? 243 : 1024;
    for (const Row& row : source.rows) {
        // A row may have fewer fields than columns; the rest stay null.
        if (row.size() > t.cols.size()) {
            if (error)
                *error = QStringLiteral("table %1: a row has %2 fields for %3 columns")
                             .arg(t.name).arg(row.size()).arg(t.cols.size());
            return false;
        }
        std::vector<Field> fields(size_t(t.cols.size()));
        std::vector<QByteArray> memoText(size_t(t.cols.size()));
        for (int i = 0; i < row.size(); ++i) {
            const Cell& cell = row[i];
            if (!cell)
                continue;
            QByteArray bytes;
            if (!encodeText(*cell, bytes, error))
                return false;
            Field& f = fields[size_t(i)];
            f.null = false;
            if (t.cols[i].type == TypeText) {
                // The check covers both the character count and the encoded byte length: 255 bytes
                // in Jet3, where GBK can use two bytes per character, and 510 in Jet4.
                if (cell->size() > MaxTextLength || bytes.size() > (m_v == Version::Jet3 ? 255 : 510)) {
                    if (error)
                        *error = QStringLiteral("table %1, column %2: text longer than 255: %3")
                                     .arg(t.name, t.cols[i].name, cell->left(40));
                    return false;
                }
                f.bytes = bytes;
            } else {
                if (bytes.size() > qsizetype(MaxLongValueLength)) {
                    if (error)
                        *error = QStringLiteral("table %1: memo too long").arg(t.name);
                    return false;
                }
                memoText[size_t(i)] = bytes;
                // Each memo starts as a bare inline header, so the first packRow length counts
                // every memo's 12 header bytes but none of their text.
                f.bytes = memoHeader(std::uint32_t(bytes.size()), LongValueInline, 0);
            }
        }
        // Memos inline while the row still fits a page, the rest in
        // long-value pages.
        int length = int(packRow(t, fields).size());
        // Memo columns claim inline space in column order, so earlier memos can push later ones
        // out to long-value pages. Moving a memo out leaves the header size unchanged, so length
        // is only re-measured after inlining.
        for (int i = 0; i < t.cols.size(); ++i) {
            if (t.cols[i].type != TypeMemo || fields[size_t(i)].null)
                continue;
            const QByteArray& text = memoText[size_t(i)];
            // Jet3 gets two bytes of slack in this test.
            const int grown = length + int(text.size()) + (m_v == Version::Jet3 ? 2 : 0);
            if (text.size() <= inlineLimit && grown <= maxRow()) {
                fields[size_t(i)].bytes += text;
                length = int(packRow(t, fields).size());
            } else if (text.size() <= maxRow()) {
                fields[size_t(i)].bytes =
                    memoHeader(std::uint32_t(text.size()), LongValueOneRow, storeLongValue(text));
            } else {
                fields[size_t(i)].bytes =
                    memoHeader(std::uint32_t(text.size()), LongValueChain, storeLongValue(text));
            }
        }
        // The final check catches rows too large even with every memo out of line, such as many
        // long text fields.
        if (packRow(t, fields).size() > maxRow()) {
            if (error)
                *error = QStringLiteral("table %1: a row does not fit a page").arg(t.name);
            return false;
        }
        t.rows.push_back(std::move(fields));
    }
    return true;
}

// Rows go onto data pages owned by the table's definition page, so tdefPage must already be set.
// The catalog is stored before any user table, so its data pages come first.
void Writer::storeRows(TablePlan& t)
{
    std::uint32_t current = 0;
    for (const std::vector<Field>& fields : t.rows) {
        const QByteArray row = packRow(t, fields);
        // current 0 means no data page yet; a new page is opened when the row plus its 2-byte
        // offset no longer fits.
        if (current == 0 || freeSpace(current) < row.size() + 2) {
            current = newPage();
            initRowPage(current, t.tdefPage, false);
            t.dataPages.push_back(current);
        }
        addRow(current, row);
    }
}

// A map of the table's pages: a bitmap from a start page when they lie
// close together, else pointers to whole bitmap pages.
QByteArray Writer::usageMap(const std::vector<std::uint32_t>& pages, QString* error)
{
    QByteArray map(m_mapSize, '\0');
    auto* m = reinterpret_cast<std::uint8_t*>(map.data());
    // Type-0 map: byte 0 zero, bytes 1-4 the start page, then bit i for page start+i. An empty
    // list gives start 0 and no bits.
    const int bits = (m_mapSize - 5) * 8;
    if (pages.empty() || int(pages.back() - pages.front()) < bits) {
        const std::uint32_t start = pages.empty() ? 0 : pages.front();
        qToLittleEndian<std::uint32_t>(start, m + 1);
        for (std::uint32_t pg : pages) {
            const std::uint32_t i = pg - start;
            m[5 + i / 8] |= std::uint8_t(1u << (i % 8));
        }
        return map;
    }
    // Type-1 map: byte 0 is 1, followed by 4-byte pointers to bitmap pages, each covering (page
    // size - 4)*8 pages. In Jet4 that is 32736 pages per map page and 15 pointers.
    m[0] = 0x01;
    const std::uint32_t perPage = std::uint32_t(m_ps - 4) * 8;
    const int pointers = (m_mapSize - 1) / 4;
    for (std::uint32_t pg : pages) {
        const std::uint32_t slot = pg / perPage;
        if (int(slot) >= pointers) {
            if (error)
                *error = QStringLiteral("database too large for its page maps");
            // An empty result tells build this map failed; a successful map is always m_mapSize
            // bytes.
            return {};
        }
        std::uint32_t mapPage = qFromLittleEndian<std::uint32_t>(m + 1 + 4 * slot);
        if (mapPage == 0) {
            // Bitmap pages are created on first use; these new pages are not themselves named in
            // any map.
            mapPage = newPage();
            page(mapPage)[0] = PageUsageMap;
            page(mapPage)[1] = 0x01;
            qToLittleEndian<std::uint32_t>(mapPage, m + 1 + 4 * slot);
        }
        const std::uint32_t i = pg % perPage;
        page(mapPage)[4 + i / 8] |= std::uint8_t(1u << (i % 8));
    }
    return map;
}

// The row count, table type (S for system, N otherwise) and column counts go into the page header.
// The used and free map pointers sit at usageMapOffset. The body after them holds one fixed-size
// entry per column, then the names with length prefixes, then an 0xFFFF terminator. It must run
// after storeRows, since it records t.rows.size().
bool Writer::writeTableDef(const TablePlan& t, QString* error)
{
    std::uint8_t* p = page(t.tdefPage);
    const bool j4 = m_v == Version::Jet4;
    int nv = 0;
    for (const Col& c : t.cols)
        nv += c.fixedSize ? 0 : 1;
    const int n = int(t.cols.size());
    p[0] = PageTableDef;
    p[1] = 0x01;
    if (!j4) {
        p[2] = 'V';
        p[3] = 'C';
    }
    const int numRows = j4 ? 16 : 12;
    const int tableType = j4 ? 40 : 20;
    qToLittleEndian<std::uint32_t>(std::uint32_t(t.rows.size()), p + numRows);
    p[tableType] = t.system ? 0x53 : 0x4E;
    qToLittleEndian<std::uint16_t>(std::uint16_t(n), p + tableType + 1);     // max columns
    qToLittleEndian<std::uint16_t>(std::uint16_t(nv), p + tableType + 3);
    qToLittleEndian<std::uint16_t>(std::uint16_t(n), p + tableType + 5);
    qToLittleEndian<std::uint32_t>(t.usedMap, p + usageMapOffset(m_v));
    qToLittleEndian<std::uint32_t>(t.freeMap, p + usageMapOffset(m_v) + 4);

    QByteArray body;
    const int entry = j4 ? 25 : 18;
    for (int i = 0; i < n; ++i) {
        const Col& c = t.cols[i];
        QByteArray e(entry, '\0');
        auto* q = reinterpret_cast<std::uint8_t*>(e.data());
        const bool textual = c.type == TypeText || c.type == TypeMemo;
        // Declared length is the fixed size, the text byte limit from encodeRows, or 0 for memo
        // and OLE.
        const int declared = c.fixedSize ? c.fixedSize : c.type == TypeText ? (j4 ? 510 : 255) : 0;
        const std::uint8_t flags = c.fixedSize ? (FlagFixed | FlagUpdatable) : FlagUpdatable;
        q[0] = c.type;
        if (j4) {
            qToLittleEndian<std::uint16_t>(std::uint16_t(i), q + 5);
            qToLittleEndian<std::uint16_t>(std::uint16_t(c.varIndex), q + 7);
            qToLittleEndian<std::uint16_t>(std::uint16_t(i), q + 9);
            // Textual columns get 0x0409 here; Jet3 also writes 936 in its entry.
            qToLittleEndian<std::uint16_t>(textual ? 0x0409 : 0, q + 11);
            q[15] = flags;
            qToLittleEndian<std::uint16_t>(std::uint16_t(c.fixedOffset), q + 21);
            qToLittleEndian<std::uint16_t>(std::uint16_t(declared), q + 23);
        } else {
            qToLittleEndian<std::uint16_t>(std::uint16_t(i), q + 1);
            qToLittleEndian<std::uint16_t>(std::uint16_t(c.varIndex), q + 3);
            qToLittleEndian<std::uint16_t>(std::uint16_t(i), q + 5);
            qToLittleEndian<std::uint16_t>(textual ? 0x0409 : 0, q + 9);
            qToLittleEndian<std::uint16_t>(textual ? 936 : 0, q + 11);
            q[13] = flags;
            qToLittleEndian<std::uint16_t>(std::uint16_t(c.fixedOffset), q + 14);
            qToLittleEndian<std::uint16_t>(std::uint16_t(declared), q + 16);
        }
        body += e;
    }
    for (const Col& c : t.cols) {
        QByteArray name;
        if (!encodeText(c.name, name, error))
            return false;
        if (j4)
            body.append(char(name.size() & 0xFF)).append(char(name.size() >> 8));
        else
            body.append(char(name.size()));
        body += name;
    }
    body.append(char(0xFF)).append(char(0xFF));   // no long-value column maps

    const int start = usageMapOffset(m_v) + 8;
    // Fails with too many columns when the body would run past the page end.
    if (start + body.size() > m_ps) {
        if (error)
            *error = QStringLiteral("table %1: too many columns").arg(t.name);
        return false;
    }
    std::memcpy(p + start, body.constData(), size_t(body.size()));
    const int end = start + int(body.size());
    if (j4)
        qToLittleEndian<std::uint16_t>(std::uint16_t(m_ps - end), p + 2);
    // Bytes 8-11 hold the definition's length, counted from byte 8.
    qToLittleEndian<std::uint32_t>(std::uint32_t(end - 8), p + 8);
    return true;
}

QByteArray Writer::build(const Database& db, QString* error)
{
    // Table names must be 1-64 characters and unique ignoring case. msysobjects is taken so no
    // table can clash with the catalog.
    QSet<QString> names{QStringLiteral("msysobjects")};
    for (const Table& t : db.tables) {
        const QString key = t.name.toLower();
        if (t.name.isEmpty() || t.name.size() > MaxNameLength || names.contains(key)) {
            if (error)
                *error = QStringLiteral("bad or repeated table name: %1").arg(t.name);
            return {};
        }
        names.insert(key);
        QSet<QString> cols;
        for (const Column& c : t.columns) {
            if (c.name.isEmpty() || c.name.size() > MaxNameLength || cols.contains(c.name.toLower())) {
                if (error)
                    *error = QStringLiteral("table %1: bad or repeated column name: %2")
                                 .arg(t.name, c.name);
                return {};
            }
            cols.insert(c.name.toLower());
        }
        // Every user column is variable-length, and the count is capped at 255.
        if (t.columns.isEmpty() || t.columns.size() > 255) {
            if (error)
                *error = QStringLiteral("table %1: needs 1 to 255 columns").arg(t.name);
            return {};
        }
    }

    // makeHeader leaves error set when it returns empty, such as for a password that does not fit.
    const QByteArray header = makeHeader(m_v, db.password, db.created, error);
    if (header.isEmpty())
        return {};
    newPage();
    m_pages[0] = header;
    // Page 1 holds the first map rows. It stays all zero until build adds its first map row, when
    // it is set up as a row page.
    const std::uint32_t firstMapPage = newPage();

    // The catalog's definition is always on page 2; the tables' follow.
    std::vector<TablePlan> plans(size_t(db.tables.size()) + 1);
    TablePlan& catalog = plans[0];
    catalog.name = QStringLiteral("MSysObjects");
    catalog.system = true;
    catalog.cols = {fixedCol("Id", TypeLong, 4),   fixedCol("ParentId", TypeLong, 4),
                    varCol(QStringLiteral("Name"), TypeText), fixedCol("Type", TypeInt, 2),
                    fixedCol("Flags", TypeLong, 4), varCol(QStringLiteral("LvProp"), TypeOle)};
    // Definition pages are allocated consecutively before any data page: catalog on 2, tables on 3
    // onward in db order.
    for (TablePlan& s : plans)
        s.tdefPage = newPage();
    for (int i = 0; i < db.tables.size(); ++i) {
        TablePlan& s = plans[size_t(i) + 1];
        s.name = db.tables[i].name;
        for (const Column& c : db.tables[i].columns)
            s.cols.append(varCol(c.name, c.type == ColumnType::Memo ? TypeMemo : TypeText));
    }
    for (TablePlan& s : plans)
        layout(s);

    // Two map rows per table, on page 1 and further map pages as needed.
    const int perMapPage = (m_ps - m_rco - 2) / (m_mapSize + 2);
    std::vector<std::uint32_t> mapPages{firstMapPage};
    for (size_t i = 0; i < plans.size(); ++i) {
        const auto slot = [&](size_t k) -> std::uint32_t {
            // Extra map pages are appended as soon as a slot needs one; in Jet3, 11 plans need 22
            // slots and so a second map page.
            while (k / size_t(perMapPage) >= mapPages.size())
                mapPages.push_back(newPage());
            return (mapPages[k / size_t(perMapPage)] << 8) | std::uint32_t(k % size_t(perMapPage));
        };
        plans[i].usedMap = slot(2 * i);
        plans[i].freeMap = slot(2 * i + 1);
    }

    // Catalog rows: the catalog itself, then each table.
    const auto long32 = [](std::uint32_t v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto int16 = [](std::uint16_t v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // One catalog row per plan, the catalog's own first. Id is the table's definition page,
    // ParentId 0, Type 1, and LvProp stays null.
    for (const TablePlan& s : plans) {
        QByteArray name;
        if (!encodeText(s.name, name, error))
            return {};
        std::vector<Field> f(6);
        f[0] = {false, long32(s.tdefPage)};
        f[1] = {false, long32(0)};
        f[2] = {false, name};
        f[3] = {false, int16(1)};
        f[4] = {false, long32(s.system ? SystemTableFlags : 0)};
        catalog.rows.push_back(std::move(f));
    }
    storeRows(catalog);

    for (int i = 0; i < db.tables.size(); ++i) {
        TablePlan& s = plans[size_t(i) + 1];
        // Long-value pages are not shared between tables.
        m_longValuePage = 0;
        if (!encodeRows(s, db.tables[i], error))
            return {};
        storeRows(s);
    }

    for (size_t i = 0; i < plans.size(); ++i) {
        const TablePlan& s = plans[i];
        const QByteArray used = usageMap(s.dataPages, error);
        if (used.isEmpty())
            return {};
        // The free map names only the last data page, or no pages for an empty table.
        std::vector<std::uint32_t> last;
        if (!s.dataPages.empty())
            last.push_back(s.dataPages.back());
        const QByteArray free = usageMap(last, error);
        for (const auto& [pageRow, map] : {std::pair{s.usedMap, used}, std::pair{s.freeMap, free}}) {
            const std::uint32_t pg = pageRow >> 8;
            // A map page is set up as a row page on its first map row; later rows see PageData and
            // are added directly.
            if (page(pg)[0] != PageData)
                initRowPage(pg, 0, false);
            addRow(pg, map);
        }
        if (!writeTableDef(s, error))
            return {};
    }

    QByteArray file;
    file.reserve(qsizetype(m_pages.size()) * m_ps);
    for (const QByteArray& p : m_pages)
        file += p;
    return file;
}

} // namespace

// One Writer per call, since it accumulates pages.
QByteArray build(const Database& db, QString* error)
{
    Writer w(db.version);
    return w.build(db, error);
}

bool writeFile(const QString& path, const Database& db, QString* error)
{
    const QByteArray bytes = build(db, error);
    // build has already set error when it returns empty.
    if (bytes.isEmpty())
        return false;
    QString why;
    if (!textfile::writeBytes(path, bytes, &why)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace jet

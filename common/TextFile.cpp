/*
 * Reads and writes GBK text files. A whole file is read and split into lines, or streamed through
 * LineReader, which keeps the unread tail in m_buffer, refills it in 64 KiB blocks and decodes
 * each line once its end is found. Writes here go through AtomicFile: open chooses a QSaveFile, a
 * file created in place or a temporary file beside the target. write stores bytes until the first
 * failure, and commit either replaces the target or cancels and leaves the old file.
 */
#include "common/TextFile.h"

#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textfile {

namespace {

constexpr qsizetype ChunkSize = 1 << 16;

// Bytes the test seam still lets through; negative: no limit.
qint64 g_room = -1;

// The first CR or LF in d[from..n), or n.
qsizetype findLineEnd(const char* d, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Compares 16 bytes at once with CR and LF; the mask has one bit per byte, so its lowest set
    // bit marks the first hit, e.g. mask 0x20 gives i + 5.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (hits)
            return i + __builtin_ctz(unsigned(hits));
    }
#endif
    while (i < n && d[i] != '\r' && d[i] != '\n')
        ++i;
    return i;
}

} // namespace

QStringList splitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            ++i;
            if (c == QLatin1Char('\r') && i < n && text.at(i) == QLatin1Char('\n'))
                ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool readBytes(const QString& path, QByteArray& bytes, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool readText(const QString& path, QString& text, QString* error)
{
    QByteArray bytes;
    if (!readBytes(path, bytes, error))
        return false;
    text = decodeGbk(bytes);
    return true;
}

bool readLines(const QString& path, QStringList& lines, QString* error)
{
    QString text;
    if (!readText(path, text, error))
        return false;
    lines = splitLines(text);
    return true;
}

QString joinCrLf(const QStringList& lines)
{
    QString out;
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString& l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

// ---- LineReader ----

LineReader::LineReader() = default;

bool LineReader::open(const QString& path)
{
    close();
    m_file.setFileName(path);
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_failed = false;
    return m_file.open(QIODevice::ReadOnly);
}

void LineReader::openBytes(const QByteArray& bytes)
{
    close();
    m_buffer = bytes;
    m_pos = 0;
    // No file is read: fill returns at once, so the whole text comes from m_buffer.
    m_eof = true;
    m_failed = false;
}

void LineReader::close()
{
    if (m_file.isOpen())
        m_file.close();
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    // Consumed bytes are discarded first, which moves every offset in the buffer back by m_pos;
    // next rebases its scan position to match.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + ChunkSize);
    const qint64 got = m_file.read(m_buffer.data() + had, ChunkSize);
    if (got < 0)
        m_failed = true;
    m_buffer.resize(had + qMax<qint64>(got, 0));
    if (got <= 0)
        m_eof = true;
    return got > 0;
}

bool LineReader::next(QString& line)
{
    qsizetype from = m_pos;
    for (;;) {
        const char* d = m_buffer.constData();
        const qsizetype n = m_buffer.size();
        const qsizetype i = findLineEnd(d, from, n);
        // A CR at the end of the block waits for the next one, which may start with LF.
        if (i < n && (d[i] == '\n' || i + 1 < n || m_eof)) {
            line.resize(0);
            appendDecodedGbk(QByteArrayView(d + m_pos, i - m_pos), line);
            m_pos = i + 1;
            if (d[i] == '\r' && m_pos < n && d[m_pos] == '\n')
                ++m_pos;
            return true;
        }
        if (m_eof) {
            if (m_pos >= n)
                return false;
            // The last line has no line end.
            line.resize(0);
            appendDecodedGbk(QByteArrayView(d + m_pos, n - m_pos), line);
            m_pos = n;
            return true;
        }
        // Bytes already scanned are not scanned again after fill shifts the buffer: with m_pos 100
        // and no end up to n 65636, scanning resumes at 65536. A CR held back at the block end is
        // scanned again, since i points at it.
        const qsizetype resume = i - m_pos;
        fill();
        from = m_pos + resume;
    }
}

bool LineReader::atEnd()
{
    // Reads another block when the buffer is used up, so true means no byte is left at all, not
    // just none in the buffer.
    while (m_pos >= m_buffer.size()) {
        if (m_eof || !fill())
            return m_pos >= m_buffer.size();
    }
    return false;
}

// ---- AtomicFile ----

AtomicFile::AtomicFile(const QString& path, Kind kind) : m_path(path), m_kind(kind) {}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::open()
{
    cancel();
    m_failed = false;
    m_error.clear();
    if (m_kind == Kind::Document) {
        auto save = std::make_unique<QSaveFile>(m_path);
        // Unbuffered: every write reaches the file at once, so that its
        // failure is seen here; a buffered QSaveFile drops the error of its
        // last flush.
        const bool ok = save->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        m_way = Way::Save;
        m_device = std::move(save);
        if (!ok)
            fail(m_device->errorString());
        return ok;
    }
    // No old file to keep: the new one is made in its place and removed
    // again unless committed.
    auto direct = std::make_unique<QFile>(m_path);
    // NewOnly succeeds only when no file is at the path; otherwise the bytes go to a temporary
    // file in the same folder and replace the old file on commit.
    if (direct->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_way = Way::New;
        m_device = std::move(direct);
        return true;
    }
    auto temp = std::make_unique<QTemporaryFile>(m_path + QStringLiteral(".XXXXXX"));
    const bool ok = temp->open();
    m_way = Way::Temporary;
    m_device = std::move(temp);
    if (!ok)
        fail(m_device->errorString());
    return ok;
}

void AtomicFile::fail(const QString& error)
{
    // Only the first error text is kept; later failures do not replace it.
    if (!m_failed)
        m_error = error;
    m_failed = true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (m_failed)
        return false;
    if (!isOpen()) {
        fail(QStringLiteral("file not open"));
        return false;
    }
    const qsizetype n = bytes.size();
    // A write larger than the remaining budget stores only what fits, e.g. room 10 and 15 bytes
    // stores 10 and then fails; the budget is shared by every AtomicFile.
    if (g_room >= 0 && n > g_room) {
        if (g_room > 0)
            m_device->write(bytes.data(), g_room);
        g_room = 0;
        fail(QStringLiteral("No space left on device"));
        return false;
    }
    if (m_device->write(bytes.data(), n) != n) {
        fail(m_device->errorString());
        return false;
    }
    if (g_room >= 0)
        g_room -= n;
    return true;
}

bool AtomicFile::replaceWithTemporary()
{
    auto* temp = static_cast<QTemporaryFile*>(m_device.get());
    const QString name = temp->fileName();
    // The replaced file keeps its permissions, not the private ones of a
    // temporary file.
    const QFileDevice::Permissions perms = QFile::permissions(m_path);
    if (perms)
        temp->setPermissions(perms);
    temp->close();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(name.toStdU16String()),
                            std::filesystem::path(m_path.toStdU16String()), ec);
    if (ec) {
        fail(QString::fromStdString(ec.message()));
        return false;
    }
    // After a successful rename, the QTemporaryFile must not remove anything when dropped; on
    // failure, auto-removal stays on and cancel deletes the temporary file.
    temp->setAutoRemove(false);
    return true;
}

bool AtomicFile::commit()
{
    if (!isOpen()) {
        fail(QStringLiteral("file not open"));
        return false;
    }
    // The last bytes may still wait in a buffer: their failure counts too.
    if (!m_failed && !m_device->flush())
        fail(m_device->errorString());
    if (m_failed) {
        cancel();
        return false;
    }
    bool ok = true;
    switch (m_way) {
    case Way::Save:
        ok = static_cast<QSaveFile*>(m_device.get())->commit();
        break;
    case Way::Temporary:
        ok = replaceWithTemporary();
        break;
    case Way::New:
        m_device->close();
        // A file created in place is complete once closed; its close error decides the result.
        ok = m_device->error() == QFileDevice::NoError;
        break;
    }
    if (!ok) {
        fail(m_device->errorString());
        cancel();
        return false;
    }
    // Dropping the device ends the write: isOpen is false from here, so a second commit fails with
    // file not open.
    m_device.reset();
    return true;
}

void AtomicFile::cancel()
{
    if (!m_device)
        return;
    // A QSaveFile or QTemporaryFile removes its temporary file when
    // dropped, without syncing it; a new file goes again.
    if (m_way == Way::New) {
        m_device->close();
        // Nothing old stood at this path, so removing the partly written file restores the state
        // before open.
        QFile::remove(m_path);
    }
    m_device.reset();
}

bool commitAll(std::initializer_list<AtomicFile*> files, QString* error)
{
    bool ok = true;
    for (AtomicFile* f : files) {
        // First pass: any failed or unopened file stops every commit, and the first such file's
        // error is the one reported.
        if (f->failed() || !f->isOpen()) {
            if (ok && error)
                *error = f->errorString();
            ok = false;
        }
    }
    for (AtomicFile* f : files) {
        // The second pass cancels every file when any failed. Otherwise it commits them in order;
        // after a failed commit, the remaining files are cancelled, while those committed before
        // it stay replaced.
        if (!ok) {
            f->cancel();
        } else if (!f->commit()) {
            if (error)
                *error = f->errorString();
            ok = false;
        }
    }
    return ok;
}

void simulateDiskRoom(qint64 bytes)
{
    g_room = bytes;
}

bool writeBytes(const QString& path, QByteArrayView bytes, QString* error)
{
    AtomicFile f(path);
    // A Document write: the steps stop at the first failure, and the AtomicFile's destructor
    // cancels anything not committed.
    if (f.open() && f.write(bytes) && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

bool writeText(const QString& path, const QString& text, QString* error)
{
    return writeBytes(path, encodeGbk(text), error);
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    return writeText(path, joinCrLf(lines), error);
}

} // namespace textfile

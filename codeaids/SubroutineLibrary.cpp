// glib before mdbtools.h, which would otherwise include it inside extern "C".
#include <glib.h>
#include <mdbtools.h>

#include "codeaids/SubroutineLibrary.h"

#include "codeaids/JetFormat.h"
#include "platform/ScratchDir.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace codeaids {

void registerSubroutineSettings()
{
    static const bool registered = [] {
        platform::registerSettingDefault(QString::fromLatin1(SubroutineDbPasswordKey),
                                         QString::fromLatin1(SubroutineDbPasswordDefault));
        return true;
    }();
    (void)registered;
}

QString subroutineDbPassword()
{
    registerSubroutineSettings();
    return platform::settingText(QString::fromLatin1(SubroutineDbPasswordKey));
}

QString subroutineLibraryPath()
{
    return platform::scratchDir() + QStringLiteral("zcx.mdb");
}

QString LibraryRead::message() const
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::Missing:
        return QStringLiteral("找不到实用子程序库：") + QDir::toNativeSeparators(what);
    case Failure::Unreadable:
        return QStringLiteral("无法打开实用子程序库：") + QDir::toNativeSeparators(what);
    case Failure::WrongPassword:
        return QStringLiteral("实用子程序库的密码与设置不符！");
    case Failure::MissingTableOrField:
        return QStringLiteral("实用子程序库中缺少表或字段：") + what;
    }
    return {};
}

namespace {

struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

LibraryRead failed(LibraryRead::Failure f, const QString& what)
{
    LibraryRead r;
    r.failure = f;
    r.what = what;
    return r;
}

const std::array<const char*, 6> Fields = {"ml", "rk", "ck", "qv", "dz", "cx"};

// The columns as libmdb will take a row apart.
jet::TableShape shapeOf(const MdbTableDef& def)
{
    jet::TableShape shape;
    shape.variableColumns = def.num_var_cols > 0;
    for (guint i = 0; i < def.columns->len; ++i) {
        const auto* c = static_cast<const MdbColumn*>(g_ptr_array_index(def.columns, i));
        jet::ColumnShape col;
        col.type = std::uint8_t(c->col_type);
        col.fixed = c->is_fixed != 0;
        col.fixedOffset = c->fixed_offset;
        col.fixedSize = c->col_size;
        col.varIndex = int(c->var_col_num);
        col.nullBit = std::max(c->col_num, c->row_col_num);
        shape.columns.push_back(col);
    }
    return shape;
}

// No row reaches libmdb before this check: from a damaged row offset or
// memo header it reads memory it never wrote (a chain of long-value rows
// of length 0 comes back as its unwritten text buffer).
bool rowsSound(const QByteArray& bytes, const jet::Header& header, MdbTableDef* def,
               std::uint32_t tdefPage)
{
    return def && mdb_read_columns(def) && jet::tableRowsSound(bytes, header, tdefPage, shapeOf(*def));
}

} // namespace

LibraryRead readSubroutineTable(const QString& path, const QString& table, const QString& password)
{
    using F = LibraryRead::Failure;
    const QFileInfo info(path);
    if (!info.exists())
        return failed(F::Missing, path);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return failed(F::Unreadable, path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(F::Unreadable, path);
    file.close();

    // Our own checks, so that a foreign or cut-off file never reaches libmdb.
    const std::optional<jet::Header> header = jet::readHeader(bytes);
    const int ps = header ? jet::pageSize(header->version) : 0;
    if (!header || bytes.size() % ps != 0 || bytes.size() < qsizetype(jet::CatalogPage + 1) * ps ||
        !jet::tablePagesInside(bytes, *header, jet::CatalogPage))
        return failed(F::Unreadable, path);
    if (!header->password.isEmpty() && header->password != password)
        return failed(F::WrongPassword, path);

    // Text comes out as UTF-8; Jet3 text is GBK.
    qputenv("MDB_JET3_CHARSET", "GBK");
    qputenv("MDBICONV", "UTF-8");
    std::unique_ptr<MdbHandle, HandleCloser> mdb(
        mdb_open_buffer(bytes.data(), size_t(bytes.size()), MDB_NOFLAGS));
    if (!mdb)
        return failed(F::Unreadable, path);
    // The catalog is a table too; its definition alone, as libmdb reads it.
    MdbCatalogEntry catalog{};
    catalog.mdb = mdb.get();
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = jet::CatalogPage;
    std::unique_ptr<MdbTableDef, TableFreer> catalogDef(mdb_read_table(&catalog));
    if (!rowsSound(bytes, *header, catalogDef.get(), jet::CatalogPage))
        return failed(F::Unreadable, path);
    catalogDef.reset();
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return failed(F::Unreadable, path);

    MdbCatalogEntry* entry = nullptr;
    const QByteArray wanted = table.toUtf8();
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && g_ascii_strcasecmp(e->object_name, wanted.constData()) == 0) {
            entry = e;
            break;
        }
    }
    if (!entry)
        return failed(F::MissingTableOrField, table);
    if (!jet::tablePagesInside(bytes, *header, std::uint32_t(entry->table_pg)))
        return failed(F::Unreadable, path);

    std::unique_ptr<MdbTableDef, TableFreer> def(mdb_read_table(entry));
    if (!rowsSound(bytes, *header, def.get(), std::uint32_t(entry->table_pg)))
        return failed(F::Unreadable, path);

    // A memo comes out whole: no decoded text is longer than twice the
    // bytes it is stored in.
    const size_t bindSize = std::max<size_t>(MDB_BIND_SIZE, size_t(bytes.size()) * 2 + 16);
    mdb_set_bind_size(mdb.get(), bindSize);
    std::array<std::vector<char>, 6> buffers;
    for (size_t i = 0; i < Fields.size(); ++i) {
        buffers[i].assign(bindSize, '\0');
        if (mdb_bind_column_by_name(def.get(), const_cast<gchar*>(Fields[i]), buffers[i].data(),
                                    nullptr) == -1)
            return failed(F::MissingTableOrField, table + QLatin1Char('.') + QLatin1String(Fields[i]));
    }

    // The row count in the definition can be 0 in a file that was not
    // closed cleanly; the rows themselves are on the pages.
    if (def->num_rows == 0)
        def->num_rows = 1;
    mdb_rewind_table(def.get());
    LibraryRead result;
    const auto text = [&](size_t i) { return QString::fromUtf8(buffers[i].data()); };
    while (mdb_fetch_row(def.get()))
        result.records.append({text(0), text(1), text(2), text(3), text(4), text(5)});
    return result;
}

} // namespace codeaids

#include "disassembler/DisasmState.h"

#include <QFile>
#include <algorithm>

namespace dasm {

bool loadImage(DisasmState& st, const QString& path)
{
    std::fill(st.CodeImage.begin(), st.CodeImage.end(), std::uint8_t(0));
    st.ImageLength = 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // One byte more than accepted tells a too-long file (also one whose size
    // the file system does not know in advance).
    const qint64 n = f.read(reinterpret_cast<char*>(st.CodeImage.data()), kMaxInput + 1);
    if (n < 0 || n > kMaxInput) {
        std::fill(st.CodeImage.begin(), st.CodeImage.end(), std::uint8_t(0));
        return false;
    }
    st.ImageLength = std::int32_t(n);
    return true;
}

} // namespace dasm

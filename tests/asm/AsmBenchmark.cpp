// Encoding and sizing a 50,000-statement source, as both passes do.

#include "asm/Encoder51.h"
#include "asm/Sizer.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

using namespace asmcore;

namespace {

std::vector<std::pair<QString, QString>> source()
{
    // Fifteen statements repeat in turn; they include jumps to labels, an equate, a bit operand, a
    // comment and one line in Chinese mnemonics.
    const std::pair<const char*, const char*> mix[] = {
        {"MOV", "A,#12H"},      {"MOV", "30H,40H"},      {"MOV", "DPTR,#TABLE"},
        {"ADD", "A,R3"},        {"ORL", "P1,#0FH"},      {"SETB", "P1.0 ;led"},
        {"DJNZ", "R7,LOOP"},    {"CJNE", "A,#10H,LOOP"}, {"SJMP", "LOOP"},
        {"LCALL", "TABLE"},     {"DB", "1,2,3,4"},       {"传送", "累加器,工作寄存器0"},
        {"INC", "DPTR"},        {"MOV", "A,#COUNT"},     {"JB", "TR0,LOOP"},
    };
    std::vector<std::pair<QString, QString>> lines;
    for (int i = 0; i < 50000; ++i) {
        const auto& [m, o] = mix[i % std::size(mix)];
        lines.emplace_back(QString::fromUtf8(m), QString::fromUtf8(o));
    }
    return lines;
}

void BM_EncodeAndSize50000(benchmark::State& state)
{
    // Built once, outside the timed loop.
    const auto lines = source();
    AsmState st;
    // Two hundred extra labels fill the table that LOOP and TABLE are looked up in; COUNT serves
    // "A,#COUNT".
    for (int i = 0; i < 200; ++i)
        st.Labels.append(QStringLiteral("L%1").arg(i), i);
    st.Labels.append(QStringLiteral("LOOP"), 0x0100);
    st.Labels.append(QStringLiteral("TABLE"), 0x1234);
    st.TextEquates.define(QStringLiteral("COUNT"), QStringLiteral("10H"));
    for (auto _ : state) {
        st.ErrorCount = 0; // far jumps report range errors, as a real pass 2 might
        st.ErrorText.clear();
        st.clearCode(); // code written over earlier code is an error of its own
        std::int32_t pc = 0x0100;
        for (const auto& [m, o] : lines) {
            QString mnemonic = m;
            QString operands = o;
            benchmark::DoNotOptimize(jqm(st, pc, mnemonic, operands));
            // nextpc gets the operand text as written, since jqm works on its own copies of
            // mnemonic and operands.
            pc = nextpc(st, pc, mnemonic, o);
            // Once the address passes F000H it starts again at 0100H and the code is cleared, so
            // encoding never runs past the 64K space.
            if (pc > 0xF000) {
                pc = 0x0100;
                st.clearCode();
            }
        }
    }
    // Items per iteration are the 50,000 statements.
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}
BENCHMARK(BM_EncodeAndSize50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

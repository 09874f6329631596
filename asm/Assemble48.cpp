#include "asm/Assemble48.h"

#include "asm/Encoder48.h"
#include "asm/OperandScan.h"
#include "asm/OutputFiles.h"
#include "asm/Sizer.h"
#include "common/TextFile.h"

#include <stdexcept>

namespace asmcore {

namespace {

// The word after EQU in the rest of a label's line, or an empty view.
QStringView equValue(QStringView rest)
{
    int n = 0;
    QStringView value;
    forEachToken(rest, [&](QStringView token) {
        if (++n == 2)
            value = token;
    });
    return value;
}

class Run48 {
public:
    Run48(AsmState& st, RunView* view) : st(st), view(view) {}

    RunOutcome run();

private:
    void passOne();
    void passTwo();
    void finish();

    AsmState& st;
    RunView* view;
    SourceRewrite rewrite;
    SourceLines source{rewrite.text()};
    int lineCount = 0;
    QString listing; // every listing line of pass 2, each with CR LF
    QStringView raw;
    QStringView work;
    QString upper, field, operands;
};

RunOutcome Run48::run()
{
    st.PC = 0;
    st.clearCode();
    // A text equate of an earlier MCS-51 run must not reach this one.
    st.TextEquates.clear();

    const RunOutcome paths = checkRunPaths(st.SourcePath, st.OutputPath);
    if (!paths.message.isEmpty())
        return paths;
    const RunOutcome normalized = rewrite.start(st.SourcePath);
    if (!normalized.message.isEmpty())
        return normalized;

    // The error trap is armed from here; nothing is written before the end.
    return runTrapped(
        rewrite, runmsg::Failed48,
        [this] {
            passOne();
            passTwo();
            finish();
        },
        [] {});
}

void Run48::passOne()
{
    if (view)
        view->passStarted(runmsg::PassOne);
    source.rewind();
    lineCount = 0;
    st.Labels.clear();
    st.Duplicates.clear();

    const auto onLabel = [this](QStringView label, QStringView rest) {
        // Past FFFFH a new label has no address: it stays undefined, and
        // its line reports 地址越界 when it holds code. An EQU value is no
        // address.
        if (st.PC >= AsmState::CodeSize && st.Labels.indexOf(label) < 0) {
            st.SplitOneOperand(rest);
            if (st.OperandSlots[0] != u"EQU" || equValue(rest).isEmpty())
                return;
        }
        const int i = definePassOneLabel(st, label);
        if (i < 0)
            return;
        st.SplitOneOperand(rest);
        if (st.OperandSlots[0] == u"EQU") {
            // Without a value the label keeps the address of its line.
            const QStringView value = equValue(rest);
            if (!value.isEmpty())
                st.Labels.setValue(i, st.czs1(value));
        }
    };

    bool ended = false;
    while (!ended && source.next(raw)) {
        ++lineCount;
        ended = sourcelayout::isEndLine(raw);
        work = trimUpper(raw, upper);
        if (work.isEmpty())
            continue;
        const ScannedLine s = scanLine(work, ScanPass::One, onLabel);
        if (s.kind == ScannedLine::Kind::Statement)
            st.PC = next48pc(st, st.PC, s.mnemonic, s.operands);
    }
}

void Run48::passTwo()
{
    if (view)
        view->passStarted(runmsg::PassTwo);
    st.PC = 0;
    st.ErrorCount = 0;
    st.ErrorText.clear();
    if (view)
        view->progressStarted(lineCount);
    source.rewind();
    listing.clear();
    st.LineNumber = 0;

    const auto onLabel = [this](QStringView label, QStringView) {
        reportDuplicateUses(st, label);
    };

    bool ended = false;
    while (!ended && !source.atEnd()) {
        field.resize(0);
        // Past FFFFH there is no address to show; the code reports 地址越界.
        if (st.PC < AsmState::CodeSize)
            appendAddressField(field, st.PC);
        else
            field += BlankField;
        if (!source.next(raw))
            break;
        if (view)
            view->progressStep();
        ended = sourcelayout::isEndLine(raw);
        work = trimUpper(raw, upper);
        if (work.isEmpty())
            continue;
        ++st.LineNumber;
        const ScannedLine s = scanLine(work, ScanPass::Two, onLabel);
        if (s.kind == ScannedLine::Kind::Stopped) {
            appendCommentLine(listing, field, st.LineNumber, raw);
        } else if (s.kind == ScannedLine::Kind::Statement) {
            operands.resize(0);
            operands.append(s.operands);
            const QString code = jqm48(st, st.PC, s.mnemonic, operands);
            appendListingLine(listing, field, code, st.PC, st.LineNumber, raw);
            st.PC = next48pc(st, st.PC, s.mnemonic, s.operands);
        }
    }
}

void Run48::finish()
{
    CompanionPaths companions;
    if (!companionPaths(st.OutputPath, companions))
        throw FileFailure();
    st.ListingPath = companions.listing;
    st.CondensedPath = companions.condensed;
    st.ErrorPath = companions.error;

    GbkEncoder encoder;
    const QByteArrayView lines = encoder.encode(listing);
    textfile::AtomicFile condensed(st.CondensedPath, textfile::AtomicFile::Kind::Output);
    if (condensed.open()) {
        condensed.write(lines);
        condensed.write("\r\n");
    }
    QString tail;
    try {
        appendLabelList(tail, st.Labels);
    } catch (...) {
        // A label above FFFFH ends the run after the .lt, before the .lst.
        if (!rewrite.wait())
            throw SourceNotRewritten{};
        if (!condensed.commit())
            throw FileFailure();
        throw;
    }
    appendDuplicateList(tail, st.Duplicates);
    tail += QLatin1String("\r\n");

    textfile::AtomicFile full(st.ListingPath, textfile::AtomicFile::Kind::Output);
    if (full.open()) {
        full.write(textfile::encodeGbk(ListingBanner.toString()));
        full.write("\r\n\r\n");
        full.write(lines);
        full.write(textfile::encodeGbk(tail));
    }
    commitRunFiles(st, rewrite, full, condensed);
}

} // namespace

RunOutcome assemble48(AsmState& st, RunView* view)
{
    Run48 run(st, view);
    return run.run();
}

} // namespace asmcore

/*
 * Drives the two-pass MCS-51 assembly over a source that is laid out and then replaced in place.
 * run() checks the output paths and removes the old listings in the background while the source is
 * read. It then starts the source replacement and runs the passes under the error trap. Pass one
 * defines the labels and advances PC. Pass two re-scans every line, encodes it with jqm, and
 * streams each listing line to the .lst and .lt writers. finish() appends the label and duplicate
 * lists and commits all files together.
 */
#include "asm/Assemble51.h"

#include "asm/Encoder51.h"
#include "asm/MnemonicAliasTable.h"
#include "asm/OutputFiles.h"
#include "asm/Sizer.h"

#include <QFile>
#include <future>
#include <stdexcept>

namespace asmcore {

namespace {

// trimUpper strips only spaces, so a line holding a single tab also counts as blank. A line of two
// tabs does not.
bool isBlankLine(QStringView work)
{
    return work.isEmpty() || (work.size() == 1 && work[0] == u'\t');
}

class Run51 {
public:
    Run51(AsmState& st, RunView* view) : st(st), view(view) {}

    RunOutcome run();

private:
    // The path, when given, is appended directly to the message text.
    RunOutcome refuse(QStringView message, QStringView title, const QString& path = QString())
    {
        return {RunOutcome::End::Refused, message.toString() + path, title.toString()};
    }
    // A run that ends early keeps the listings written so far, unless a
    // write failed: then neither replaces anything.
    void closeAll()
    {
        listing.flush();
        condensed.flush();
        // A writer has a file only if it was opened, so nothing is committed when pass one failed
        // to open either one.
        if (listing.file() && condensed.file())
            textfile::commitAll({listing.file(), condensed.file()});
    }
    void passOne();
    void passTwo();
    void finish();

    AsmState& st;
    RunView* view;
    SourceRewrite rewrite;
    SourceLines source{rewrite.text()};
    GbkFileWriter listing;    // .lst
    GbkFileWriter condensed;  // .lt
    int lineCount = 0;
    // Reused per line.
    QStringView raw;
    QStringView work;
    QString upper, field, lines, mnemonic, operands;
    GbkEncoder encoder;
};

RunOutcome Run51::run()
{
    st.PC = 0;
    st.clearCode();
    // A text equate of an earlier run must not reach this one.
    st.TextEquates.clear();

    const RunOutcome paths = checkRunPaths(st.SourcePath, st.OutputPath);
    if (!paths.message.isEmpty())
        return paths;
    CompanionPaths companions;
    // The result can be ignored here, because checkRunPaths has already refused any output path
    // that companionPaths rejects.
    companionPaths(st.OutputPath, companions);
    st.ListingPath = companions.listing;
    st.CondensedPath = companions.condensed;
    st.ErrorPath = companions.error;

    // The old listings go while the source is read and laid out; the
    // source is replaced only once they are gone.
    std::future<QString> removed = std::async(std::launch::async, [this] {
        for (const QString& p : {st.ListingPath, st.CondensedPath}) {
            if (QFile::exists(p) && !QFile::remove(p))
                return p;
        }
        return QString();
    });
    const RunOutcome normalized = rewrite.prepare(st.SourcePath);
    // get() joins the removal task before any return. A listing that could not be deleted is
    // reported ahead of a source-reading failure.
    if (const QString kept = removed.get(); !kept.isEmpty())
        return refuse(runmsg::CannotDeleteListing, runmsg::TitleCompile, kept);
    if (!normalized.message.isEmpty())
        return normalized;
    // Replaces the source in the background; commitRunFiles waits for it before any output is
    // committed.
    rewrite.commit();

    // The error trap is armed from here.
    return runTrapped(
        rewrite, runmsg::Failed51,
        [this] {
            passOne();
            passTwo();
            finish();
        },
        [this] { closeAll(); });
}

void Run51::passOne()
{
    if (view)
        view->passStarted(runmsg::PassOne);
    source.rewind();
    // Both listings are opened here and receive their lines during pass two, so the banner goes
    // first.
    if (!listing.open(st.ListingPath) || !condensed.open(st.CondensedPath))
        throw FileFailure();
    listing.append(ListingBanner);
    listing.append(u"\r\n\r\n");

    lineCount = 0;
    st.Labels.clear();
    st.Duplicates.clear();

    // Only a line's first definition reaches setValue, because definePassOneLabel returns -1 for a
    // repeat. A repeated NAME EQU value is therefore ignored and the first definition wins.
    const auto onLabel = [this](QStringView label, QStringView rest) {
        st.SplitMnemonic(rest);
        const bool equ = st.OperandSlots[0] == u"EQU";
        // Past FFFFH a new label has no address: it stays undefined, and
        // its line reports 地址越界 when it holds code.
        if (!equ && st.PC >= AsmState::CodeSize && st.Labels.indexOf(label) < 0)
            return;
        const int i = definePassOneLabel(st, label);
        if (i < 0)
            return;
        if (equ) {
            if (st.OperandSlots[1].isEmpty())
                throw PassOneLimit{runmsg::EquWithoutValue};
            st.Labels.setValue(i, st.czs1(st.OperandSlots[1]));
        }
    };

    bool ended = false;
    // The END line is counted and scanned before the loop stops. lineCount then becomes the
    // progress total for pass two.
    while (!ended && source.next(raw)) {
        ++lineCount;
        ended = sourcelayout::isEndLine(raw);
        work = trimUpper(raw, upper);
        if (isBlankLine(work))
            continue;
        const ScannedLine s = scanLine(work, ScanPass::One, onLabel);
        if (s.kind == ScannedLine::Kind::Statement)
            st.PC = nextpc(st, st.PC, s.mnemonic, s.operands);
    }
}

void Run51::passTwo()
{
    if (view)
        view->passStarted(runmsg::PassTwo);
    // Text equates are cleared again, so those defined in pass one do not carry into pass two.
    st.TextEquates.clear();
    st.PC = 0;
    // Errors reported in pass one, such as a bad EQU value read by czs1, are discarded here. Only
    // pass two's reports reach the .err file.
    st.ErrorCount = 0;
    st.ErrorText.clear();
    if (view)
        view->progressStarted(lineCount);
    source.rewind();
    st.LineNumber = 0;

    bool labelled = false;
    const auto onLabel = [this, &labelled](QStringView label, QStringView) {
        labelled = true;
        reportDuplicateUses(st, label);
    };

    bool ended = false;
    // The address field is composed before the line is read, so it shows the PC the line starts
    // at.
    while (!ended && !source.atEnd()) {
        field.resize(0); // keeps the buffer
        // Past FFFFH there is no address to show; the code reports 地址越界.
        if (st.PC < AsmState::CodeSize)
            appendAddressField(field, st.PC);
        else
            field += BlankField;
        if (!source.next(raw))
            break;
        if (view)
            view->progressStep();
        // After this, ErrorLineText holds only an error composed while handling this line.
        st.ErrorLineText.clear();
        ended = sourcelayout::isEndLine(raw);
        work = trimUpper(raw, upper);
        if (isBlankLine(work))
            continue;
        // Unlike lineCount, LineNumber skips blank lines. In a source whose second line is blank,
        // the third line is numbered 2.
        ++st.LineNumber;
        labelled = false;
        const ScannedLine s = scanLine(work, ScanPass::Two, onLabel);
        lines.resize(0);
        if (s.kind == ScannedLine::Kind::Stopped) {
            appendCommentLine(lines, BlankTabField, st.LineNumber, raw);
        } else if (s.kind == ScannedLine::Kind::Statement) {
            const QStringView written = s.mnemonic;
            const bool hasOperands = !s.operands.isEmpty();
            // The value is read only for its error report; the label's value was already set in
            // pass one.
            if (labelled && hasOperands && czmzhView(written) == u"EQU") {
                // Pass 1 dropped the report of a bad value; it belongs to this line.
                const QStringView value = firstWord(s.operands);
                if (!value.isEmpty())
                    st.czs1(value);
            }
            st.SplitMnemonic(s.operands);
            // True when the first operand word is EQU, as in a line read as mnemonic X with
            // operands "EQU 5".
            const bool nameEqu = st.OperandSlots[0] == u"EQU";
            mnemonic.resize(0); // keeps the buffer
            mnemonic.append(written);
            operands.resize(0);
            operands.append(s.operands);
            const QString code = jqm(st, st.PC, mnemonic, operands);

            QStringView f = field;
            // ORG and equate lines with operands produce no code at PC, so the address column is
            // left blank. For example, "ORG 100H" lists without an address.
            if (hasOperands && (written == u"ORG" || written == u"EQU" || written == u"等值"))
                f = BlankField;
            else if (nameEqu)
                f = BlankField;
            else if (!hasOperands && code.startsWith(u'\t'))
                f = BlankTabField;
            appendListingLine(lines, f, code, st.PC, st.LineNumber, raw);
            st.PC = nextpc(st, st.PC, mnemonic, s.operands);
        }
        // Each line is encoded once and the same bytes go to both listings.
        if (!lines.isEmpty()) {
            const QByteArrayView bytes = encoder.encode(lines);
            listing.appendEncoded(bytes.data(), bytes.size());
            condensed.appendEncoded(bytes.data(), bytes.size());
        }
    }
}

void Run51::finish()
{
    QString tail;
    try {
        appendLabelList(tail, st.Labels);
    } catch (...) {
        // appendLabelList throws at a label above FFFFH. The part of the list built so far still
        // ends the .lst before the exception reaches the run's trap.
        listing.append(tail); // the list ends before the label that failed
        throw;
    }
    appendDuplicateList(tail, st.Duplicates);
    listing.append(tail);
    listing.flush();
    condensed.flush();
    // The .err file and the code image are written, and all four files are committed together
    // after the source replacement has finished.
    commitRunFiles(st, rewrite, *listing.file(), *condensed.file());
}

} // namespace

RunOutcome assemble51(AsmState& st, RunView* view)
{
    Run51 run(st, view);
    return run.run();
}

} // namespace asmcore

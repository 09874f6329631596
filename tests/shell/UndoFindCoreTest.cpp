// The snapshot difference of undo and redo, and the search pattern of the
// find-by-instruction dialog.

#include <gtest/gtest.h>

#include "common/SnapshotDiff.h"
#include "common/SourceLayout.h"
#include "support/QtPrint.h"
#include "support/Rows.h"

namespace {

using rows::PrintTo;

// Here a and b are the two snapshots, pos is the position passed to SnapshotDiff, and want is the
// text expected back.
struct DiffRow {
    const char* name;
    const char* a;
    const char* b;
    int pos;
    const char* want;
};

class SnapshotDifference : public ::testing::TestWithParam<DiffRow> {};

TEST_P(SnapshotDifference, TakesTheMissingCharactersOutOfTheLongerText)
{
    const DiffRow& r = GetParam();
    EXPECT_EQ(Module1::SnapshotDiff(QString::fromUtf8(r.a), QString::fromUtf8(r.b), r.pos),
              QString::fromUtf8(r.want));
}

// The rows fit one rule. With d equal to the length difference, up to d characters are taken from
// the longer text, starting at the 1-based position pos minus d. For abcdef against abef, pos 5
// gives d of 2 and a start of 3, which yields cd. Pos 8 against abc gives a start of 5, where only
// ef remains. Pos 10 gives a start of 7, past the end, so the result is empty. Pos 1 against an
// empty text gives a start of minus 2, which is clamped to 1, so the result is abc.
INSTANTIATE_TEST_SUITE_P(
    Rows, SnapshotDifference,
    ::testing::Values(
        // Undo of a deletion of "cd" with the caret left at 2: pos = d + 2 + 1.
        DiffRow{"OlderIsLonger", "abcdef", "abef", 5, "cd"},
        // Redo of the same deletion read the other way round: pos = caret + 1.
        DiffRow{"NewerIsLonger", "abef", "abcdef", 5, "cd"},
        DiffRow{"SameLengthGivesNothing", "abc", "xyz", 3, ""},
        DiffRow{"FewerRemainAtTheEnd", "abcdef", "abc", 8, "ef"},
        DiffRow{"StartBeyondTheEnd", "abcdef", "abc", 10, ""},
        DiffRow{"StartBeforeTheFirstCharacterIsClamped", "abc", "", 1, "abc"},
        DiffRow{"LineEndCountsTwo", "a\r\nb", "ab", 4, "\r\n"},
        DiffRow{"Chinese", "注释行", "行", 3, "注释"},
        DiffRow{"HugePositionDoesNotWrap", "abc", "a", 2147483647, ""}),
    [](const auto& i) { return std::string(i.param.name); });

struct PatternRow {
    const char* name;
    const char* typed;
    const char* pattern;
    // When line is nullptr, only the rewritten pattern is checked and found is ignored.
    const char* line;   // a canonical line to search, or nullptr
    bool found;
};

class FindPattern : public ::testing::TestWithParam<PatternRow> {};

TEST_P(FindPattern, RewritesWhatWasTypedLikeTheCanonicalLayout)
{
    const PatternRow& r = GetParam();
    const QString p = sourcelayout::InstructionPattern(QString::fromUtf8(r.typed));
    EXPECT_EQ(p, QString::fromUtf8(r.pattern));
    // QString::contains is case-sensitive here, so the lowercase pattern in CaseIsKept is not
    // found in the uppercase line.
    if (r.line)
        EXPECT_EQ(QString::fromUtf8(r.line).contains(p), r.found) << qPrintable(p);
}

// Blanks and tabs become single tabs, a statement gets a leading tab, and full-width punctuation
// becomes ASCII. The search only matches what that layout produces: MOV A,#1;X becomes a pattern
// with no tab before the semicolon, so it misses a canonical line that has one.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindPattern,
    ::testing::Values(
        PatternRow{"BlankBeforeCommaBecomesTab", "mov  a , #1", "\tmov\ta\t,#1", nullptr, false},
        PatternRow{"LabelAloneFindsLabelWithStatement", "LOOP:", "LOOP:\t",
                   "LOOP:\tMOV\tA,#1", true},
        PatternRow{"BlankBeforeSemicolonIsTab", "MOV A,#1 ;X", "\tMOV\tA,#1\t;X",
                   "\tMOV\tA,#1\t;X", true},
        PatternRow{"NoTabBeforeSemicolonNeverMatches", "MOV A,#1;X", "\tMOV\tA,#1;X",
                   "\tMOV\tA,#1\t;X", false},
        PatternRow{"ColonInCommentDropsLeadingTab", "MOV A,#1 ;X:Y", "MOV\tA,#1\t;X:\tY",
                   "\tMOV\tA,#1\t;X:Y", false},
        PatternRow{"SecondColonDropsARealCharacter", "A:B:", ":\tB:\t", "A:\tB:\tNOP", true},
        PatternRow{"OnlyBlanksIsOneTab", "   ", "\t", nullptr, false},
        PatternRow{"CaseIsKept", "mov a,#0", "\tmov\ta,#0", "\tMOV\tA,#0", false},
        PatternRow{"FullWidthPunctuation", "mov a，#1；x", "\tmov\ta,#1;x", nullptr, false},
        PatternRow{"FullWidthColon", "loop：", "loop:\t", nullptr, false},
        PatternRow{"LabelAndStatement", "loop:  mov a,b", "loop:\tmov\ta,b", nullptr, false},
        PatternRow{"BlanksAfterCommaDropped", "MOV A,  B", "\tMOV\tA,B", "\tMOV\tA,B", true},
        PatternRow{"LeadingTabIsKeptAsSeparator", "\tmov", "\tmov", nullptr, false},
        PatternRow{"TrailingTabStays", "mov\t", "\tmov\t", nullptr, false},
        PatternRow{"TabAfterBlankIsOneTab", "mov \t a", "\tmov\ta", nullptr, false},
        PatternRow{"FullWidthSpaceIsOrdinary", "　mov", "\t　mov", nullptr, false}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace

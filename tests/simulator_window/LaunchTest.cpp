// Opening the simulator from the menu and the assembler, the editor's
// prompt on the way, unreadable files, and the main window's commands while
// the window is open and after it closes.

#include "SimWindowFixture.h"

#include "shell/editForm.h"

#include <QDir>
#include <QTest>

using namespace simwin;

namespace {

// A two-line program that ends in an endless self-jump, assembled afresh by each test that needs
// it.
const QString Source = QStringLiteral("\tMOV\tA,#1\r\n\tSJMP\t$\r\n");

struct LaunchRow {
    const char* name;
    // Cancelled or chosen, each row queues exactly one answer for the file dialog.
    const char* chosen;  // nullptr: the dialog is cancelled
    const char* image;   // written as a code image; nullptr: none
    const char* listing; // written beside it; nullptr: none
    // A folder created under the image name makes the file exist but fail to read.
    bool imageIsFolder;
    bool setsCurrentFile;
    const char* message; // %1: the path named in it
    const char* named;   // file the message names
    // Whether the simulator window ends up loaded.
    bool opens;
};

class Launch : public SimWindowTest, public ::testing::WithParamInterface<LaunchRow> {};

TEST_P(Launch, ChoiceMessageWindowAndCommands)
{
    const LaunchRow& r = GetParam();
    // The assembly also leaves p.lt next to the image, which is copied below as the row's listing.
    const QString bin = assemble(Source);
    if (r.image) {
        if (r.imageIsFolder)
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(r.image)));
        else
            ASSERT_TRUE(QFile::copy(bin, path(QString::fromUtf8(r.image))));
    }
    if (r.listing)
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("p.lt")), path(QString::fromUtf8(r.listing))));
    if (r.chosen)
        scripted().files.push_back(path(QString::fromUtf8(r.chosen)));
    else
        scripted().files.push_back(std::nullopt);

    // The launch asks for the file first, then checks it and its listing.
    ASSERT_TRUE(main->trigger(QStringLiteral("emMCS51")));

    // Exactly one open dialog, with the title, filter, default extension and must-exist flag
    // checked below and no proposed name.
    ASSERT_EQ(scripted().openRequests.size(), 1);
    const platform::FileRequest& fr = scripted().openRequests.front();
    EXPECT_EQ(fr.title, QStringLiteral("请选择待仿真的目标文件"));
    EXPECT_EQ(fr.filter, QStringLiteral("Text Files (*.bin)|*.bin"));
    EXPECT_EQ(fr.defaultExt, QStringLiteral("bin"));
    EXPECT_TRUE(fr.mustExist);
    EXPECT_TRUE(fr.proposedName.isEmpty());

    // CurrentFile is set only for the rows that reach the load; the mixed-case row and the
    // cancelled dialog leave it empty.
    EXPECT_EQ(Module1::CurrentFile, r.setsCurrentFile ? path(QString::fromUtf8(r.chosen)) : QString());
    if (r.message) {
        ASSERT_EQ(scripted().messages.size(), 1);
        // The message names the missing or unreadable file, which for a missing listing is the .lt
        // file beside the image.
        EXPECT_EQ(scripted().messages.front().text,
                  QString::fromUtf8(r.message).arg(path(QString::fromUtf8(r.named))));
        EXPECT_EQ(scripted().messages.front().title, QStringLiteral("信息"));
        EXPECT_EQ(scripted().messages.front().buttons, platform::Buttons::Ok);
    } else {
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messageTexts().join(u'|').toStdString();
    }
    // When the window does not open, no form stays loaded and the groups are back as at start-up.
    EXPECT_EQ(window() != nullptr, r.opens);
    EXPECT_EQ(wm().loadedNames(), r.opens ? QStringList{QStringLiteral("emluator")} : QStringList{});
    // Open: every document and run command is off, lst2 with lst. Not
    // open (also after a failed load): as the program started.
    EXPECT_TRUE(groupIs(G::Open, !r.opens));
    EXPECT_TRUE(groupIs(G::Save, false));
    EXPECT_TRUE(groupIs(G::Run, !r.opens));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Launch,
    ::testing::Values(
        LaunchRow{"Cancel", nullptr, nullptr, nullptr, false, false, nullptr, nullptr, false},
        LaunchRow{"MixedCaseExtension", "x.Bin", "x.Bin", "x.lt", false, false, nullptr, nullptr, false},
        LaunchRow{"MissingListing", "x.bin", "x.bin", nullptr, false, true, "缺失%1文件", "x.lt", false},
        LaunchRow{"UnreadableImage", "x.bin", "x.bin", "x.lt", true, true, "无法读取文件：%1", "x.bin",
                  false},
        LaunchRow{"Opens", "x.bin", "x.bin", "x.lt", false, true, nullptr, nullptr, true},
        LaunchRow{"UpperCaseExtension", "X.BIN", "X.BIN", "X.lt", false, true, nullptr, nullptr, true}),
    [](const auto& i) { return std::string(i.param.name); });

// The image is fine but the listing is a folder, so the load fails after the window was created.
TEST_F(SimWindowTest, UnreadableListingAfterAssemblyClosesTheWindowAgain)
{
    const QString bin = assemble(Source);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("p.lt"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("p.lt")));
    // The groups start off, as during a launch, so the test can see that the failed load turns
    // Open and Run back on.
    main->setGroup(G::Open, false);
    main->setGroup(G::Save, false);
    main->setGroup(G::Run, false);
    EXPECT_EQ(open(bin), nullptr);
    // The message names the listing, not the image.
    EXPECT_EQ(scripted().messageTexts(), QStringList{QStringLiteral("无法读取文件：") + path(QStringLiteral("p.lt"))});
    EXPECT_TRUE(groupIs(G::Open, true));
    EXPECT_TRUE(groupIs(G::Save, false));
    EXPECT_TRUE(groupIs(G::Run, true));
    QTest::qWait(5); // the deferred close finds nothing left to do
    EXPECT_TRUE(wm().loadedNames().isEmpty());
}

TEST_F(SimWindowTest, ClosingGivesTheCommandsBackAndClearsExternalRam)
{
    // Three steps load DPTR and A, then write 5AH to external RAM at 1234H.
    emluator* w = openSource(QStringLiteral("\tMOV\tDPTR,#1234H\r\n\tMOV\tA,#5AH\r\n\tMOVX\t@DPTR,A\r\n\tSJMP\t$\r\n"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("MCS51  仿真"));
    for (int i = 0; i < 3; ++i)
        w->Command4->click();
    EXPECT_EQ(machine().ExternalRam[0x1234], 0x5A);
    EXPECT_NE(machine().hooks(), nullptr);
    // Unloading clears external RAM, detaches the hooks and switches the dump back from code to
    // external RAM.
    ASSERT_TRUE(wm().unload(QStringLiteral("emluator")));
    EXPECT_EQ(machine().ExternalRam[0x1234], 0);
    EXPECT_EQ(machine().hooks(), nullptr);
    EXPECT_FALSE(machine().CodeViewShown);
    EXPECT_TRUE(groupIs(G::Open, true));
    EXPECT_TRUE(groupIs(G::Save, false));
    EXPECT_TRUE(groupIs(G::Run, true));
    // lst2 is enabled again together with the Open group.
    EXPECT_TRUE(main->isCommandEnabled(QStringLiteral("lst2")));
}

// --- the editor's prompt ---------------------------------------------------------

struct PromptRow {
    const char* name;
    Answer answer;
    // The answer to the save prompt decides whether INC A reaches the file and whether the editor
    // stays open.
    bool saved; // the document's file holds the typed line
    bool editorStays;
};

class EditorPrompt : public SimWindowTest, public ::testing::WithParamInterface<PromptRow> {};

TEST_P(EditorPrompt, ComesFirstAndDecidesTheCommandsAfterClosing)
{
    const PromptRow& r = GetParam();
    const QString bin = assemble(Source);
    const QString doc = path(QStringLiteral("doc.asm"));
    // The file starts with a NOP line, which each row expects to still be there.
    write(doc, "\tNOP\r\n");
    scripted().files.push_back(doc);
    // Consumes the first queued file name, opening doc.asm in the editor.
    main->open2_Click();
    ASSERT_NE(wm().ifLoaded<editForm>(), nullptr);
    QTest::keyClicks(wm().ifLoaded<editForm>()->RichTextBox1, QStringLiteral("\tINC\tA"));
    QTest::keyClick(wm().ifLoaded<editForm>()->RichTextBox1, Qt::Key_Return);

    // The second file name serves the simulator's dialog after the save prompt.
    scripted().files.push_back(bin);
    scripted().answers.push_back(r.answer);
    main->trigger(QStringLiteral("emMCS51"));

    ASSERT_GE(scripted().messages.size(), 1);
    // The prompt about the changed source is the first message, shown before the simulator opens.
    EXPECT_EQ(scripted().messages.front().text, QStringLiteral("源程序已修改，重新保存吗？"));
    // Even after Cancel the simulator still opens; only the editor stays.
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(wm().ifLoaded<editForm>() != nullptr, r.editorStays);
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_EQ(text.contains("INC"), r.saved) << text.toStdString();
    EXPECT_TRUE(text.contains("NOP"));
    // DocumentPath keeps naming doc.asm in every row.
    EXPECT_EQ(main->DocumentPath, doc);
    EXPECT_TRUE(groupIs(G::Open, false));
    EXPECT_TRUE(groupIs(G::Save, false));
    EXPECT_TRUE(groupIs(G::Run, false));

    ASSERT_TRUE(wm().unload(QStringLiteral("emluator")));
    // A cancelled prompt leaves the document open: its commands come back.
    EXPECT_TRUE(groupIs(G::Open, !r.editorStays));
    EXPECT_TRUE(groupIs(G::Save, r.editorStays));
    EXPECT_TRUE(groupIs(G::Find, r.editorStays));
    EXPECT_TRUE(groupIs(G::Run, true));
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorPrompt,
                         ::testing::Values(PromptRow{"Yes", Answer::Yes, true, false},
                                           PromptRow{"No", Answer::No, false, false},
                                           PromptRow{"Cancel", Answer::Cancel, false, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// Two steps store A5H at 30H and 77H in R0 of bank 0 before the window is closed.
TEST_F(SimWindowTest, SecondOpeningKeepsInternalRamAndTheDumpPositions)
{
    emluator* w = openSource(QStringLiteral("\tMOV\t30H,#0A5H\r\n\tMOV\tR0,#77H\r\n\tSJMP\t$\r\n"));
    w->Command4->click();
    w->Command4->click();
    machine().XramScrollPos = 40;
    machine().CodeScrollPos = 50;
    ASSERT_TRUE(wm().unload(QStringLiteral("emluator")));
    // Runs pending deleteLater calls so the old window is really gone before the second opening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w = open(Module1::CurrentFile);
    ASSERT_NE(w, nullptr);
    // Internal RAM survives the reopening, while the PC box is back at 0000.
    EXPECT_TRUE(box(w, 2).contains(QStringLiteral("30H: A5 00"))) << box(w, 2).toStdString();
    EXPECT_TRUE(box(w, 2).startsWith(QStringLiteral("00H: 77 00")));
    EXPECT_EQ(box(w, 7), QStringLiteral("0000"));
    // Tab 1 restores the external RAM scroll and tab 2 the code scroll saved above, both shown on
    // VScroll1.
    w->TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(w->VScroll1->value(), 40);
    w->TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(w->VScroll1->value(), 50);
}

} // namespace

#pragma once
// The main frame: menu tree, toolbar, command groups, start-up and
// shutdown, and the handlers of every command.

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include "common/SourceLayout.h"

class QAction;
class QAbstractButton;
class QFrame;
class QMdiArea;
class QMenu;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* Name = "MDIForm1";

    MDIForm1();
    ~MDIForm1() override;

    // The single main window, or nullptr when none exists.
    static MDIForm1* instance();

    // Start-up refused (second copy or narrow screen): the program ends.
    bool refused() const { return m_refused; }

    // Path of the open source document.
    QString DocumentPath;

    QMdiArea* mdiArea() const { return m_area; }

    // Command items by control name: menu items, submenus, top menus and
    // toolbar buttons (also Frame1).
    bool isCommandEnabled(const QString& name) const;
    // Sets one item; a toolbar button and its menu twin move together.
    void setCommandEnabled(const QString& name, bool on);
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QAbstractButton* button(const QString& name) const;
    QStringList commandNames() const;

    // Command groups, switched as wholes.
    enum class Group {
        Open, Save, Find, Print, Run, CutCopy, Paste, Undo, Redo, TransferLock
    };
    static QStringList groupMembers(Group g);
    void setGroup(Group g, bool on);
    void setDocumentOpenState();
    void setNoDocumentState();

    // Runs a command as its click would: nothing when it is disabled.
    bool trigger(const QString& name);

    // The twin of a toolbar button or menu item, or empty.
    static QString twinOf(const QString& name);

    // Save of the open document: write, rewrite in the canonical layout,
    // reload. An untitled document goes through Save As.
    void SaveSource();
    // Rewrites the file in the canonical source layout; false (with a
    // reason) when it cannot be read or replaced.
    sourcelayout::Rewrite FormatSourceFile(const QString& path, QString* error = nullptr);

    // The program's help files, beside the program: the manual (使用说明)
    // and the tutorial (Brantel).
    enum class HelpFile { Manual, Tutorial };
    static QString helpFile(HelpFile which);

    // Handlers of the load and unload moments.
    void MDIForm_Load();
    void MDIForm_Unload();

public slots:
    // File
    void new1_Click();
    void open1_Click();
    void save1_Click();
    void saveas1_Click();
    void pset1_Click();
    void print1_Click();
    void print3_Click();
    void exit1_Click();
    // Edit
    void undo_Click();
    void redo_Click();
    void cut1_Click();
    void copy1_Click();
    void paste1_Click();
    void selectall_Click();
    void replace2_Click();
    void replace1_Click();
    // Compile
    void assembler51_Click();
    void assembler48_Click();
    void dasm51_Click();
    void dasm48_Click();
    // Simulate
    void emMCS51_Click();
    // View
    void lst_Click();
    void ccxx_Click();
    // Transfer
    void send1_Click();
    // Tools
    void htb_Click();
    void bth_Click();
    void bto_Click();
    void otb_Click();
    void binzh_Click();
    void dmcf_Click();
    void dmhb_Click();
    void wjbj_Click();
    void yz48_Click();
    void btlsz_Click();
    void dsqsz_Click();
    void ZDSZ_Click();
    void zcx1_Click();
    void zcx2_Click();
    void jsq_Click();
    // Help
    void sm_Click();
    void jc51_Click();
    void FAQ_Click();
    void about_Click();
    // Toolbar
    void new2_Click();
    void open2_Click();
    void save2_Click();
    void print2_Click();
    void undo2_Click();
    void redo2_Click();
    void cut2_Click();
    void copy2_Click();
    void paste2_Click();
    void ZT_Click();
    void look2_Click();
    void lookup2_Click();
    void assembler2_Click();
    void Command1_Click();
    void lst2_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut, bool enabled, void (MDIForm1::*handler)());
    void addSeparator(QMenu* menu, const char* name);
    QMenu* addMenu(QMenu* parent, const char* name, const QString& caption);
    void addButton(const char* name, int leftTwips, const QString& tooltip, bool enabled,
                   void (MDIForm1::*handler)());

    QMdiArea* m_area = nullptr;
    QFrame* m_frame1 = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAbstractButton*> m_buttons;
    QStringList m_order;
    bool m_refused = false;
    bool m_closing = false;
};

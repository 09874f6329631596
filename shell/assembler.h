#pragma once
// The viewer of listings (.lst, .lt) and error reports (.err).

#include "shell/FormBase.h"

class RichTextBox;

class assembler : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "assembler";

    assembler();

    RichTextBox* RichTextBox1 = nullptr;

    QString Caption() const;
    void setCaption(const QString& caption);

    // Loads ViewFile. A file that cannot be read leaves the window empty
    // and marked, and the window closes itself.
    void Form_Load() override;
    void Form_Unload() override;

    // Shows file with the caption: sets ViewFile, closes an open viewer
    // first when reopen is set, and opens it again. False (quietly, the
    // viewer closed) when the file cannot be read. The list commands
    // reopen; the assembler's error path shows the report with
    //   assembler::ShowFile(errPath, "编译信息", false)
    static bool ShowFile(const QString& path, const QString& caption, bool reopen);

    bool readFailed() const { return m_readFailed; }

private:
    bool m_readFailed = false;
};

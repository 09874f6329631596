#pragma once
// The plain text window that shows the FAQ.

#include "shell/FormBase.h"

class QPlainTextEdit;

class zcForm : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "zcForm";

    zcForm();

    QPlainTextEdit* Text1 = nullptr;

    void Form_Load() override;

    // Text1 with CR LF line ends, and its assignment.
    QString text() const;
    void setText(const QString& text);
    void setCaption(const QString& caption);

    // The FAQ lines; an empty entry is an empty line.
    static const QStringList& faqLines();
};

#pragma once
// The subroutine library browser: a list of routine names of one library
// and five boxes showing the picked routine's entry conditions, exit
// state, resources, stack and source text. It only reads the library.

#include "codeaids/SubroutineLibrary.h"
#include "shell/FormBase.h"

#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;

class syzcx : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "syzcx";

    syzcx();

    QComboBox* Combo1 = nullptr;
    std::array<QPlainTextEdit*, 5> Text1{};   // rk, ck, qv, dz, cx
    std::array<QLabel*, 4> Label1{};

    // The data source: the database, the table it reads and the records
    // it delivered, in the file's order.
    struct DataSource {
        QString DatabaseName;
        QString RecordSource = QStringLiteral("kb");
        QList<codeaids::SubroutineRecord> Records;
        // Reopens the database on RecordSource; false with a message text.
        bool Refresh(QString* message);
    } Data1;

    // The look-up of a name picked from the list.
    void Combo1_Click();
    void Form_Load() override;
    void Form_Unload() override;

    // The launchers: shows the window on a table with its title.
    static void OpenLibrary(const QString& table, const QString& title);

    static QString fixedPointTitle() { return QStringLiteral("定点运算子程序库"); }
    static QString floatingPointTitle() { return QStringLiteral("浮点运算子程序库"); }

    QString caption() const { return windowTitle(); }

private:
    void setCaption(const QString& caption);
    void setBox(int index, const QString& text);
};

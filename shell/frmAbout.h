#pragma once
// The About box.

#include "shell/FormBase.h"

class QLabel;
class QPushButton;

class frmAbout : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "frmAbout";

    frmAbout();

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    void Form_Load() override;
    void cmdOK_Click();
    void cmdSysInfo_Click();

    // Starts the system-information program found in the registry, or
    // says that it is not available (always so off Windows).
    void StartSysInfo();
    // A registry value under root ("HKEY_LOCAL_MACHINE"); false and an
    // empty value when the key or value is missing (always off Windows).
    static bool GetKeyValue(const QString& root, const QString& keyName, const QString& valueName,
                            QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

#pragma once
// Base of every window but the main frame: one program-wide instance,
// loaded on first touch, shown modeless inside the main frame.

#include <QRect>
#include <QString>
#include <QWidget>

class QMdiSubWindow;

class FormBase : public QWidget {
    Q_OBJECT
public:
    explicit FormBase(const QString& name, QWidget* parent = nullptr);
    ~FormBase() override;

    QString formName() const { return objectName(); }

    // Handlers in the original's terms.
    virtual void Form_Load() {}
    // False refuses the close (the editor's Cancel).
    virtual bool Form_QueryUnload() { return true; }
    virtual void Form_Unload() {}

    // Shows the window (loading it first when needed).
    void Show();
    // The same, but a tool window does not take the activation (the focus
    // is about to go elsewhere).
    void ShowInactive();
    // Closes the window through its unload handlers; false when refused.
    bool Unload();

    // Positions in twips, 15 per pixel, within the frame's client area
    // (a tool window too).
    void setTwipsGeometry(int left, int top, int width, int height);

    QMdiSubWindow* subWindow() const { return m_sub; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A window of its own owned by the frame, above the frame and the
    // windows inside it, instead of a window inside the frame. Call from
    // the constructor.
    void makeToolWindow() { m_tool = true; }

private:
    friend class WindowManager;
    void showTool(bool activate);

    QMdiSubWindow* m_sub = nullptr;
    bool m_unloading = false;
    bool m_tool = false;
    bool m_toolPlaced = false;
    QRect m_place;
};

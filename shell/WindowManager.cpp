/*
 * Keeps one FormBase per name in m_forms, with m_order holding the load order, and form<T>() finds
 * a window or loads it. load runs the window's load handler while its name is in m_loading. unload
 * asks Form_QueryUnload, marks m_unloading, runs Form_Unload and then forget, which drops the
 * table entry and hides the form, or its MDI subwindow, and deletes it later. FormBase shows
 * itself either as an MDI subwindow or as a tool window owned by the frame, and routes close
 * buttons through unload. Rectangles in twips are fitted into the MDI area's viewport.
 */
#include "shell/WindowManager.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/Screen.h"

WindowManager& WindowManager::instance()
{
    static WindowManager w;
    return w;
}

FormBase* WindowManager::find(const QString& name) const
{
    return m_forms.value(name, nullptr);
}

FormBase* WindowManager::load(FormBase* form)
{
    const QString name = form->formName();
    Q_ASSERT(!m_forms.contains(name));
    m_forms.insert(name, form);
    m_order.append(name);
    // Registered before the handler runs, so touches from inside it find
    // this instance instead of loading another.
    m_loading.insert(name);
    form->Form_Load();
    m_loading.remove(name);
    // onLoaded fires only when this same instance is still registered after its handler has run.
    if (onLoaded && m_forms.value(name) == form)
        onLoaded(name);
    return form;
}

bool WindowManager::unload(const QString& name)
{
    FormBase* f = find(name);
    if (!f)
        return true;
    // A window still inside its load handler stays: the table has cycles.
    if (m_loading.contains(name))
        return false;
    // A nested unload, from inside Form_Unload or a close event, returns at once and does not run
    // the handlers again.
    if (f->m_unloading)
        return true;
    if (!f->Form_QueryUnload())
        return false;
    // This is set before the observers and Form_Unload run, so close events and nested unloads
    // from there are accepted without asking again.
    f->m_unloading = true;
    if (onUnloaded)
        onUnloaded(name);
    f->Form_Unload();
    forget(f);
    return true;
}

void WindowManager::forget(FormBase* f)
{
    const QString name = f->formName();
    // The entry is removed only when it still belongs to this instance.
    if (m_forms.value(name) == f) {
        m_forms.remove(name);
        m_order.removeAll(name);
    }
    // Deferred, so code still running inside one of its handlers is safe.
    if (f->m_sub) {
        f->m_sub->hide();
        f->m_sub->deleteLater();
    } else {
        f->hide();
        f->deleteLater();
    }
}

void WindowManager::unloadEach(const QStringList& names)
{
    for (const QString& n : names)
        unload(n);
}

QStringList WindowManager::closesOnLoad(const QString& name)
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("zhform"),
         {"editForm", "assembler", "syzcx", "emluator", "zcForm", "asmform", "cazaozf", "cazaozl",
          "fasong", "frmAbout"}},
        {QStringLiteral("asmform"),
         {"editForm", "assembler", "syzcx", "emluator", "zcForm", "zhform", "cazaozf", "cazaozl",
          "fasong", "frmAbout"}},
        {QStringLiteral("emluator"),
         {"editForm", "assembler", "syzcx", "zhform", "zcForm", "asmform", "cazaozf", "cazaozl",
          "fasong", "frmAbout"}},
        {QStringLiteral("fasong"),
         {"editForm", "assembler", "syzcx", "emluator", "zcForm", "asmform", "cazaozf", "cazaozl",
          "zhform", "frmAbout"}},
        {QStringLiteral("assembler"),
         {"zhform", "syzcx", "emluator", "zcForm", "asmform", "cazaozf", "cazaozl", "fasong",
          "frmAbout"}},
        {QStringLiteral("editForm"), {"zhform", "emluator", "zcForm", "asmform", "fasong", "frmAbout"}},
    };
    // A name not in the table gives an empty list, so its load closes nothing.
    return table.value(name);
}

QStringList WindowManager::closesOnUnload(const QString& name)
{
    if (name == QLatin1String("syzcx"))
        return {"assembler", "zhform", "emluator", "zcForm", "asmform", "cazaozf", "cazaozl",
                "fasong", "frmAbout"};
    if (name == QLatin1String("MDIForm1"))
        return {"szbtl"};
    return {};
}

QRect WindowManager::fitToClientArea(const QRect& r, bool resizable) const
{
    // Before the frame is shown there is no area size to fit into, so r comes back unchanged.
    if (!m_area || !m_area->isVisible())
        return r;
    const QSize area = m_area->viewport()->size();
    QRect out = r;
    if (resizable) {
        // For an 800x600 area and a resizable rectangle with left 100 and width 900, the right
        // edge becomes 799 and the width 700. A rectangle that is not resizable is moved to left 0
        // instead and still sticks out.
        out.setRight(std::min(out.right(), std::max(out.left(), area.width()) - 1));
        out.setBottom(std::min(out.bottom(), std::max(out.top(), area.height()) - 1));
    }
    // What still sticks out moves back in, never past the top left.
    out.moveLeft(std::max(0, std::min(out.left(), area.width() - out.width())));
    out.moveTop(std::max(0, std::min(out.top(), area.height() - out.height())));
    return out;
}

QPoint WindowManager::clientAreaOrigin() const
{
    return m_area ? m_area->viewport()->mapToGlobal(QPoint(0, 0)) : QPoint();
}

QStringList WindowManager::loadedNames() const
{
    return m_order;
}

void WindowManager::discardAll()
{
    // A copy is taken because forget removes entries from m_order during the loop.
    const QStringList names = m_order;
    for (const QString& n : names) {
        if (FormBase* f = find(n)) {
            // Marked as unloading so that a close event arriving before deletion is accepted
            // without running the handlers.
            f->m_unloading = true;
            forget(f);
        }
    }
    m_loading.clear();
}

// ---------------------------------------------------------------------------

FormBase::FormBase(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    // Closing does not delete the form; only forget's deleteLater does.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

FormBase::~FormBase()
{
    WindowManager& w = WindowManager::instance();
    // Removes the entry only when it still belongs to this instance, for a form deleted without
    // going through forget.
    if (w.find(formName()) == this) {
        w.m_forms.remove(formName());
        w.m_order.removeAll(formName());
    }
}

void FormBase::Show()
{
    WindowManager& w = WindowManager::instance();
    // An instance that is no longer registered is never shown.
    if (w.find(formName()) != this)
        return;
    if (m_tool) {
        showTool(true);
        return;
    }
    if (!m_sub && w.mdiArea()) {
        const QRect g = geometry();
        // WA_Moved records whether the geometry was set explicitly, for example by
        // setTwipsGeometry. Only then is that geometry carried over to the new subwindow;
        // otherwise the MDI area places it.
        const bool placed = testAttribute(Qt::WA_Moved);
        m_sub = w.mdiArea()->addSubWindow(this);
        m_sub->setObjectName(formName() + QStringLiteral("_frame"));
        m_sub->setWindowTitle(windowTitle());
        if (placed)
            m_sub->setGeometry(g);
    }
    if (m_sub) {
        m_sub->show();
        m_sub->raise();
        m_sub->setFocus();
    }
    show();
    raise();
}

bool FormBase::Unload()
{
    return WindowManager::instance().unload(formName());
}

void FormBase::ShowInactive()
{
    if (m_tool && WindowManager::instance().find(formName()) == this)
        showTool(false);
    else
        Show();
}

void FormBase::showTool(bool activate)
{
    WindowManager& w = WindowManager::instance();
    QMdiArea* area = w.mdiArea();
    // Reparenting with new flags hides the widget and invalidates its position, so placement is
    // redone afterwards.
    if (area && parentWidget() != area->window()) {
        // Owned by the frame: it stays above the frame and its windows.
        setParent(area->window(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        m_toolPlaced = false;
    }
    if (area && !m_toolPlaced && m_place.isValid()) {
        m_toolPlaced = true;
        // The stored place is applied once per parenting, only moved into the client area and
        // never resized, then turned into screen coordinates.
        const QRect r = w.fitToClientArea(QRect(m_place.topLeft(), frameGeometry().size()), false);
        move(w.clientAreaOrigin() + r.topLeft());
    }
    show();
    raise();
    if (activate)
        activateWindow();
}

void FormBase::setTwipsGeometry(int left, int top, int width, int height)
{
    const QRect r = platform::twipsRect(left, top, width, height);
    if (m_tool) {
        // For a tool window the rectangle is only stored here; showTool applies it.
        m_place = r;
        m_toolPlaced = false;
        resize(r.size());
        if (isVisible())
            showTool(false);
        return;
    }
    const QRect fitted = WindowManager::instance().fitToClientArea(r, true);
    if (m_sub)
        m_sub->setGeometry(fitted);
    else
        setGeometry(fitted);
    // Marked as placed so that a later Show keeps this geometry when the form moves into a
    // subwindow.
    setAttribute(Qt::WA_Moved, true);
}

void FormBase::closeEvent(QCloseEvent* event)
{
    // The frame's close button goes through the unload handlers.
    if (m_unloading) {
        event->accept();
        return;
    }
    // The event is ignored so the widget survives a refusal; when the unload goes ahead, forget
    // hides and deletes it.
    event->ignore();
    WindowManager::instance().unload(formName());
}

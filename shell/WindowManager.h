#pragma once
// One instance per window, loaded on first touch; the table of windows
// that close others when they load or close.

#include "shell/FormBase.h"

#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>


class WindowManager {
public:
    static WindowManager& instance();

    // The window, loading it first (its load handler runs before this
    // returns). T must have a default constructor and a static Name.
    template <class T>
    T* form()
    {
        if (FormBase* f = find(QString::fromLatin1(T::Name)))
            return static_cast<T*>(f);
        return static_cast<T*>(load(new T()));
    }

    // The window when open, else nullptr; never loads.
    template <class T>
    T* ifLoaded() const
    {
        return static_cast<T*>(find(QString::fromLatin1(T::Name)));
    }

    FormBase* find(const QString& name) const;
    bool isLoaded(const QString& name) const { return find(name) != nullptr; }

    // Registers and loads a fresh window; returns it.
    FormBase* load(FormBase* form);

    // Closes the named window when open. True when it is closed afterwards
    // (or was not open); false when its handler refused or it is still
    // inside its own load handler.
    bool unload(const QString& name);

    // Closes each named window that is open, in order.
    void unloadEach(const QStringList& names);

    // The windows that a window closes when it loads (or, for syzcx, when
    // it closes), in closing order.
    static QStringList closesOnLoad(const QString& name);
    static QStringList closesOnUnload(const QString& name);

    // Open windows, oldest first.
    QStringList loadedNames() const;

    void setMdiArea(QMdiArea* area) { m_area = area; }
    QMdiArea* mdiArea() const { return m_area; }

    // A window's outer rectangle, in pixels relative to the frame's client
    // area, moved (or, when resizable, narrowed) so that it lies inside
    // that area; unchanged while the frame is not shown.
    QRect fitToClientArea(const QRect& r, bool resizable) const;
    // The top left of the frame's client area on the screen.
    QPoint clientAreaOrigin() const;

    // Observers for tests: a window has loaded / is closing (its handler
    // agreed; the windows its unload handler closes follow).
    std::function<void(const QString&)> onLoaded;
    std::function<void(const QString&)> onUnloaded;

    // Closes everything without asking (test teardown, program end).
    void discardAll();

private:
    friend class FormBase;
    void forget(FormBase* form);

    QHash<QString, FormBase*> m_forms;
    QStringList m_order;
    QSet<QString> m_loading;
    QPointer<QMdiArea> m_area;
};

inline WindowManager& wm()
{
    return WindowManager::instance();
}

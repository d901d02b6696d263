/*
 * Paints grid lines in item views and gives every QTabBar an accessibility tree of its own. A
 * factory, installed once, answers a TTabBarAccessible for each tab bar. That interface makes a
 * TTabAccessible for a tab index when it is first asked for, registers it with QAccessible and
 * keeps its id, so later queries get the same interface; it deletes them all when it goes. Each
 * tab interface reads its name, area and states live from the bar, keyed only by its index.
 */
#include "app/listaccessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QTabBar>

void TGridLinesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base paint draws the cell first; without a widget or a style there is no grid colour, so
    // only the usual cell is drawn.
    QStyledItemDelegate::paint(painter, option, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : nullptr;
    if (!style)
        return;
    // The grid colour arrives from the style hint as an RGBA integer; only the bottom and right
    // edges are drawn, so the cells above and to the left supply the remaining edges.
    const QColor grid = QColor::fromRgba(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
    // Saving and restoring keeps the grid pen from carrying over into the painting of later cells.
    painter->save();
    painter->setPen(grid);
    const QRect r = option.rect;
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}

namespace {

class TTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TTabAccessible(QTabBar* bar, int index) : FBar(bar), FIndex(index) {}

    // A tab is valid while its bar exists (the QPointer turns null once the bar is destroyed) and
    // while its index is still below the bar's tab count.
    bool isValid() const override { return FBar && FIndex < FBar->count(); }
    // No QObject stands behind a single tab, so the window is found through the bar's interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FBar.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // The accessible tab name comes first; otherwise the tab text with its '&' marks
            // removed, so "&Graph" reads "Graph".
            QString name = FBar->accessibleTabName(FIndex);
            if (name.isEmpty())
                name = QString(FBar->tabText(FIndex)).remove(QLatin1Char('&'));
            return name;
        }
        case QAccessible::Description: return FBar->tabToolTip(FIndex);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // A hidden tab reports an empty rectangle; tabRect is in the bar's coordinates and is
        // mapped to screen coordinates.
        if (!isValid() || !FBar->isTabVisible(FIndex))
            return {};
        const QRect r = FBar->tabRect(FIndex);
        return QRect(FBar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // The states start from the bar's own, then the tab's flags override them; a tab is
        // focused only when it is current and the bar has the keyboard focus.
        if (QAccessibleInterface* p = parent())
            s = p->state();
        s.selectable = true;
        s.focusable = true;
        s.selected = FBar->currentIndex() == FIndex;
        s.focused = s.selected && FBar->hasFocus();
        s.disabled = !FBar->isTabEnabled(FIndex);
        // Invisible stays set when the bar itself is invisible, and it is also set for a hidden
        // tab.
        s.invisible = s.invisible || !FBar->isTabVisible(FIndex);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; its single press action selects the tab, and does
        // so only for a visible, enabled tab.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid() && FBar->isTabVisible(FIndex) && FBar->isTabEnabled(FIndex))
            FBar->setCurrentIndex(FIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> FBar;
    int FIndex;
};

// The tabs first, then the bar's own child widgets (its scroll buttons).
class TTabBarAccessible final : public QAccessibleWidget {
public:
    explicit TTabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TTabBarAccessible() override
    {
        // Each cached tab interface was registered by child(); deleting it by id here frees it
        // together with the bar's interface.
        for (QAccessible::Id id : std::as_const(FTabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Tabs are numbered first: with 3 tabs and 2 scroll buttons, indexes 0 to 2 are tabs and 3 to
    // 4 are QAccessibleWidget's children 0 to 1.
    int childCount() const override { return Bar()->count() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int tabs = Bar()->count();
        if (index < 0)
            return nullptr;
        if (index >= tabs)
            return QAccessibleWidget::child(index - tabs);
        // A tab's interface is cached by index in FTabs, which is mutable because child() is
        // const.
        if (const auto it = FTabs.constFind(index); it != FTabs.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto* tab = new TTabAccessible(Bar(), index);
        FTabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = FTabs.constBegin(); it != FTabs.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < Bar()->count() ? it.key() : -1;
        const int other = QAccessibleWidget::indexOfChild(child);
        return other < 0 ? -1 : Bar()->count() + other;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Tabs are hit-tested before the other children; a hidden tab has an empty rectangle and
        // never matches.
        for (int i = 0; i < Bar()->count(); ++i)
            if (QAccessibleInterface* tab = child(i); tab->rect().contains(x, y))
                return tab;
        return QAccessibleWidget::childAt(x, y);
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(object()); }
    mutable QHash<int, QAccessible::Id> FTabs;
};

QAccessibleInterface* TabBarFactory(const QString& className, QObject* object)
{
    // For anything other than a QTabBar widget, answering nullptr leaves the object to other
    // factories and to Qt's defaults.
    if (className == QLatin1String("QTabBar") && object && object->isWidgetType())
        if (auto* bar = qobject_cast<QTabBar*>(object))
            return new TTabBarAccessible(bar);
    return nullptr;
}

}  // namespace

void InstallTabBarAccessibility()
{
    // The static local's initialiser runs only once, even with concurrent first calls, so the
    // factory is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&TabBarFactory);
        return true;
    }();
    (void)installed;
}

// What the lists and the page control show beyond their data: grid lines on the sessions list (a tree
// view draws none of its own) and tab bars whose hidden tabs are reported as hidden to assistive tools.
#pragma once

#include <QStyledItemDelegate>

// Draws each cell as usual, then its right and bottom edge in the grid colour of the table views.
class TGridLinesDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Every tab bar of the program tells assistive tools which tabs are hidden (setTabVisible): such a tab
// is invisible and has no area. Installed once; later calls do nothing.
void InstallTabBarAccessibility();

// The commands of the sensor pages' pop-up menus. The page control's menu `pmPages` shows and hides
// pages: it is rebuilt at every opening (pmPagesPopup) and a click on an item toggles its page
// (PagesMenuItemClick). The sensor lists' menu `pmListView` and its commands (copy and delete records,
// the altitude-zero mark, raw data, GPS track and battery information, the column commands) belong
// here as well, with the handlers under their ListViewMenu...Click names.
#pragma once

#include <QObject>

class QMenu;
class QTabWidget;
class TSensorPages;

class TPageCommands final : public QObject {
    Q_OBJECT
public:
    // The menus of the pages in the page control; the pages menu pops up on the page control.
    TPageCommands(TSensorPages& pages, QTabWidget* pageControl, QObject* parent = nullptr);

signals:
    // A page was shown or hidden (or a click on the pages menu was refused).
    void PagesChanged();

private:
    // Rebuilt at every opening: one check item per page whose table has rows; the last page shown
    // cannot be hidden. The visibility is stored first.
    void pmPagesPopup();
    void PagesMenuItemClick(int page);

    TSensorPages& FPages;
    QTabWidget* FPageControl;
    QMenu* pmPages;
};

#include "app/pagecommands.h"

#include "app/pagesmenu.h"
#include "app/sensorpages.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include <vector>

TPageCommands::TPageCommands(TSensorPages& pages, QTabWidget* pageControl, QObject* parent)
    : QObject(parent), FPages(pages), FPageControl(pageControl), pmPages(new QMenu(pageControl))
{
    pmPages->setObjectName(QStringLiteral("pmPages"));
    FPageControl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FPageControl, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        pmPagesPopup();
        if (!pmPages->isEmpty())
            pmPages->popup(FPageControl->mapToGlobal(at));
    });
}

void TPageCommands::pmPagesPopup()
{
    pmPages->clear();
    FPages.SavePagesVisibility();
    std::vector<TPageState> states;
    for (int i = 0; i < FPages.Count(); ++i)
        states.push_back({FPages.TabCaption(i), FPages.Page(i).Model->RowCount() > 0, FPages.TabVisible(i)});
    for (const TPagesMenuItem& item : PagesMenuItems(states)) {
        QAction* action = pmPages->addAction(item.Caption);
        action->setCheckable(true);
        action->setChecked(item.Checked);
        action->setEnabled(item.Enabled);
        action->setData(item.Page);
        connect(action, &QAction::triggered, this, [this, page = item.Page] { PagesMenuItemClick(page); });
    }
}

void TPageCommands::PagesMenuItemClick(int page)
{
    if (PageToggleAllowed(FPages.VisibleTabCount(), FPages.TabVisible(page))) {
        FPages.SetTabVisible(page, !FPages.TabVisible(page));
        FPages.SavePagesVisibility();
    }
    emit PagesChanged();
}

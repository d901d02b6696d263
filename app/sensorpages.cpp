/*
 * Builds one tab per sensor table in the page control, each holding a read-only list bound to a
 * TSensorListModel over that table, plus any buttons the PageButtons table assigns to that page.
 * Pages start hidden: ClearPages empties and hides them, ShowTableRows gives each model its
 * table's row count after a build, and RefreshTabs then shows the pages with rows, with rebuilt
 * columns, a time sort and colour rules. Column widths go from stored values or measured minimums
 * into the model, and from the model into the header through ApplyWidths. A user's resize goes
 * back into the model unless FApplyingWidths marks it as the code's own. Header clicks go through
 * ListViewColumnClick, which sorts the model and redraws the arrow.
 */
#include "app/sensorpages.h"

#include "app/columns.h"
#include "app/listaccessibility.h"
#include "app/pagesmenu.h"
#include "tables/tabledefs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One row of the button table: the kind of button, the page index it sits on, its object name
// (what PageButton looks for), its caption and its tool tip.
struct TPageButton {
    TPageButtonKind Kind;
    int Page;
    const char* Name;
    const char* Caption;
    const char* Hint;
};

// The buttons on the pages; the page commands (pagecommands.h) act on their clicks.
constexpr TPageButton PageButtons[] = {
    {TPageButtonKind::Offsets, AltPage, "btAltOffsets", "Offsets", "Show AltZero offsets"},
    {TPageButtonKind::Offsets, VarioPage, "btVarioOffsets", "Offsets", "Show AltZero offsets"},
    {TPageButtonKind::Offsets, GPSPage, "btGpsOffsets", "Offsets", "Show AltZero offsets"},
    {TPageButtonKind::TrackInfo, GPSPage, "btTrackDetails", "Track info", "Show GPS track details dialog"},
    {TPageButtonKind::GpsSettings, GPSPage, "btGpsSettings", "GPS Settings", "Show GPS settings dialog"},
    {TPageButtonKind::BattInfo, SmartBatt1Page, "btBattInfo1", "Batt Info", "Show battery information dialog"},
    {TPageButtonKind::BattInfo, SmartBatt2Page, "btBattInfo2", "Batt Info", "Show battery information dialog"},
};

// A list: whole rows, several selectable, read-only, grid lines, selection kept visible without focus,
// white background and black text; rows of one fixed height so that only the visible rows are asked for.
QTableView* MakeList(QWidget* parent, const char* name, const QString& caption, TSensorListModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setAccessibleName(caption);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font's line height plus 6 pixels, e.g. 22 for a 16-pixel font, and the Fixed
    // mode gives every row that height.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(false);
    // The lists' menu is the page commands' (pagecommands.h), which set the policy to their own; a list
    // never passes the click on to the pages menu.
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    QPalette pal = view->palette();
    // Base and text are set for both the active and the inactive group, so the list looks the same
    // whether it has focus or not.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Base, Qt::white);
        pal.setColor(g, QPalette::Text, Qt::black);
    }
    // The selection stays visible when the list loses focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(pal);
    return view;
}

}  // namespace

// All four kinds share one rule, a selected session and rows on the button's page; the final
// return covers a value outside the enum.
bool PageButtonEnabled(TPageButtonKind kind, bool sessionSelected, bool pageHasRows)
{
    switch (kind) {
    case TPageButtonKind::Offsets:
    case TPageButtonKind::TrackInfo:
    case TPageButtonKind::GpsSettings:
    case TPageButtonKind::BattInfo:
        return sessionSelected && pageHasRows;
    }
    return false;
}

TSensorPages::TSensorPages(QTabWidget* pageControl, TSensorTables& tables, TSettingsStore& store,
                           const TAppSettings& settings, const TModelSettings& model, TSelectedSession selectedSession,
                           QObject* parent)
    : QObject(parent),
      FPageControl(pageControl),
      FTables(tables),
      FStore(store),
      FSettings(settings),
      FModel(model),
      FSelectedSession(std::move(selectedSession))
{
    InstallTabBarAccessibility();
    // defs is indexed by page, like PageDefs and FTables.All(); its Page text serves as both the
    // list's accessible name and the tab's caption.
    const auto defs = SensorTableDefs();
    for (int i = 0; i < PageCount; ++i) {
        TSensorPage p;
        p.Index = i;
        // Table i belongs to page i; at() throws if there are fewer tables than PageCount.
        p.Table = FTables.All().at(static_cast<size_t>(i)).get();
        p.ListName = QLatin1String(PageDefs[i].ListName);
        // The tab has no parent until addTab below takes it into the page control.
        p.Tab = new QWidget;
        p.Tab->setObjectName(QLatin1String(PageDefs[i].TabName));
        p.Model = new TSensorListModel(*p.Table, this);
        p.List = MakeList(p.Tab, PageDefs[i].ListName, QString::fromLatin1(defs[static_cast<size_t>(i)].Page), p.Model);

        auto* layout = new QVBoxLayout(p.Tab);
        layout->setContentsMargins(2, 2, 2, 2);
        // A button row is made only for a page that owns at least one entry in PageButtons, so
        // pages without buttons give the list the whole tab.
        QHBoxLayout* buttons = nullptr;
        for (const TPageButton& b : PageButtons) {
            if (b.Page != i)
                continue;
            if (!buttons)
                buttons = new QHBoxLayout;
            auto* button = new QPushButton(QString::fromLatin1(b.Caption), p.Tab);
            button->setObjectName(QLatin1String(b.Name));
            button->setToolTip(QString::fromLatin1(b.Hint));
            // Buttons start disabled; UpdatePageButtons enables them once a session with rows is
            // shown.
            button->setEnabled(false);
            buttons->addWidget(button);
            // Kind and page are kept with each button so UpdatePageButtons can check that page's
            // row count.
            FButtons.push_back({b.Kind, i, button});
        }
        if (buttons) {
            // The stretch after the buttons keeps them packed at the left.
            buttons->addStretch(1);
            layout->addLayout(buttons);
        }
        // Stretch factor 1 gives the list all the height the button row leaves.
        layout->addWidget(p.List, 1);

        // FCaptions keeps the design caption apart from the tab text, which RefreshTabs may change
        // with a gap mark.
        FCaptions.push_back(QString::fromLatin1(defs[static_cast<size_t>(i)].Page));
        FPageControl->addTab(p.Tab, FCaptions.back());
        // Tabs are added in page order, so tab index i is page index i; every call below that
        // passes p.Index to the page control relies on this.
        FPageControl->setTabVisible(i, false);

        // The page index is captured by value, so each header reports to its own page.
        connect(p.List->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, i](int column) { ListViewColumnClick(i, column); });
        connect(p.List->horizontalHeader(), &QHeaderView::sectionResized, this, [this, i](int column, int, int size) {
            // Resizes made by ApplyWidths are not written back; only a user's drag updates the
            // model's width.
            if (!FApplyingWidths)
                FPages[static_cast<size_t>(i)].Model->SetColumnWidth(column, size);
        });
        // A reset gives every column the header's default width; the list's own widths come back.
        connect(p.Model, &QAbstractItemModel::modelReset, this, [this, i] { ApplyWidths(FPages[static_cast<size_t>(i)]); });
        // The lambdas reach the page through FPages by index instead of holding p, a local copy
        // that is pushed only here.
        FPages.push_back(p);
    }

    // Any change of the current tab, including one caused by hiding tabs, is passed on as
    // PagesChanged.
    connect(FPageControl, &QTabWidget::currentChanged, this, [this] { emit PagesChanged(); });
}

int TSensorPages::ActivePage() const
{
    const int index = FPageControl->currentIndex();
    // A hidden tab can still be the current one, so the index counts only while its tab is
    // visible; -1 also covers a control with no current tab.
    return index >= 0 && index < Count() && FPageControl->isTabVisible(index) ? index : -1;
}

QString TSensorPages::ActivePageName() const
{
    const int index = ActivePage();
    return index < 0 ? QString() : Page(index).Tab->objectName();
}

int TSensorPages::FindPage(const QString& tabName) const
{
    // Linear search by tab object name; -1 when no page has it.
    for (const TSensorPage& p : FPages)
        if (p.Tab->objectName() == tabName)
            return p.Index;
    return -1;
}

void TSensorPages::SetActivePage(int index)
{
    // An index out of range, or of a hidden tab, is ignored.
    if (index >= 0 && index < Count() && FPageControl->isTabVisible(index))
        FPageControl->setCurrentIndex(index);
}

bool TSensorPages::TabVisible(int index) const
{
    return FPageControl->isTabVisible(index);
}

void TSensorPages::SetTabVisible(int index, bool visible)
{
    FPageControl->setTabVisible(index, visible);
}

QString TSensorPages::TabCaption(int index) const
{
    return FPageControl->tabText(index);
}

int TSensorPages::VisibleTabCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += FPageControl->isTabVisible(i);
    return n;
}

QPushButton* TSensorPages::PageButton(const QString& name) const
{
    for (const TButton& b : FButtons)
        if (b.Button->objectName() == name)
            return b.Button;
    return nullptr;
}

void TSensorPages::UpdatePageButtons(bool sessionSelected)
{
    for (const TButton& b : FButtons)
        b.Button->setEnabled(PageButtonEnabled(b.Kind, sessionSelected, Page(b.Page).Model->RowCount() > 0));
}

void TSensorPages::ClearPages()
{
    // Updates are paused so the tab bar repaints once instead of once per hidden tab.
    FPageControl->setUpdatesEnabled(false);
    for (const TSensorPage& p : FPages) {
        FPageControl->setTabVisible(p.Index, false);
        // The model is emptied before its table is cleared and closed, so the list shows no rows
        // for records that are gone.
        p.Model->SetRowCount(0);
        p.Table->Clear();
        p.Table->SetIndexFieldNames("");
        p.Table->Close();
    }
    // With every model empty and no session, every button ends up disabled.
    UpdatePageButtons(false);
    FPageControl->setUpdatesEnabled(true);
}

void TSensorPages::ShowTableRows()
{
    for (const TSensorPage& p : FPages)
        p.Model->SetRowCount(p.Table->RecordCount());
}

int TSensorPages::RefreshTabs(const std::vector<int>& gapPages, const TTelemetrySession* session,
                              const TFillResult& flags)
{
    // Gap colouring is decided once for all pages, from the post-processing setting and the
    // model's time gap.
    const bool gapColours = GapColoursOn(FSettings.PostProcessing, FModel.TimeGap);
    FPageControl->setUpdatesEnabled(false);
    for (const TSensorPage& p : FPages) {
        // Pages whose tables got no rows are skipped and stay hidden, as ClearPages left them.
        if (p.Model->RowCount() == 0)
            continue;
        RebuildColumns(p.Index, false);
        // Every shown page restarts with the time sort, and the header arrow is set to match.
        p.Model->SetSort(TimeSort);
        ApplySortIndicator(p);
        // A new build starts at its first row, wherever the list stood before.
        p.List->scrollToTop();
        FPageControl->setTabVisible(p.Index, true);
        // A page's caption is marked only when gap colours are on and its index is in gapPages;
        // MarkedCaption gets the current tab text and that decision.
        const bool gap = std::find(gapPages.begin(), gapPages.end(), p.Index) != gapPages.end();
        FPageControl->setTabText(p.Index, MarkedCaption(FPageControl->tabText(p.Index), gapColours && gap));

        // Each page gets a fresh rule set, so no rule from an earlier session carries over; only
        // the GPS and RX pages add rules of their own.
        TListColourRules rules;
        rules.GapRows = gapColours;
        rules.Gap = FModel.TimeGap.Gap;
        if (p.Index == GPSPage) {
            rules.GpsRule = true;
            // Without a session the GPS rule is still on, but the alarm distance keeps the value
            // TListColourRules starts with.
            if (session)
                rules.AlarmDistance = GpsAlarmDistance(session->GpsSettings(), FSettings.LengthUnits);
        } else if (p.Index == RXPage) {
            rules.RxRule = FModel.Warnings.Use;
            rules.Limits = FModel.Warnings;
            rules.RxAPercent = flags.LemonRx;
        }
        p.Model->SetColourRules(rules);
    }
    // Buttons can be enabled only when a session was passed in.
    UpdatePageButtons(session != nullptr);
    FPageControl->setUpdatesEnabled(true);
    return VisibleTabCount();
}

void TSensorPages::RebuildColumns(int page, bool defaultSet)
{
    const TSensorPage& p = Page(page);
    std::vector<TListColumn> columns = DefaultColumns(*p.Table);
    // The default widths suit a small font; none is narrower than what the column shows. Stored
    // widths are the user's and are taken as they are.
    for (TListColumn& c : columns)
        c.Width = std::max(c.Width, MinimumColumnWidth(page, *c.Field, c.Caption));
    // Stored widths are loaded after the minimums were applied, so they replace them.
    LoadColumnWidths(FStore, p.ListName.toStdString(), defaultSet, columns);
    // List updates are paused while the model swaps its columns.
    p.List->setUpdatesEnabled(false);
    p.Model->SetColumns(std::move(columns));
    p.List->setUpdatesEnabled(true);
}

int TSensorPages::MinimumColumnWidth(int page, const TField& field, const std::string& caption)
{
    const TSensorPage& p = Page(page);
    QStyle* style = p.List->style();
    const QFont font = p.List->font();
    // On first use operator[] adds an entry of width 0, which the test below takes as not yet
    // measured; entries are keyed by the field object's address.
    TMeasuredWidth& values = FValueWidths[&field];
    // A change of the list's font makes the cached width stale, so it is measured again.
    if (values.Width == 0 || values.Font != font) {
        // Measured as the list lays out a cell: the text at its own width (fractions of a pixel count),
        // the style's margins on both sides, in the list's font and in the bold one alarms are shown in.
        QStyleOptionViewItem option;
        option.initFrom(p.List);
        option.features = QStyleOptionViewItem::HasDisplay;
        // Values are measured as right-aligned cells with display text only.
        option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        QFont bold = font;
        bold.setBold(true);
        int widest = 0;
        // Every text is measured in both the plain and the bold font, and the largest width is
        // kept.
        for (const std::string& text : WidestValueTexts(field))
            for (const QFont& f : {font, bold}) {
                option.font = f;
                option.fontMetrics = QFontMetrics(f);
                option.text = QString::fromStdString(text);
                widest = std::max(widest,
                                  style->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), p.List).width());
            }
        // The grid line takes a pixel of the column.
        values = {font, widest + (p.List->showGrid() ? 1 : 0)};
    }

    QHeaderView* header = p.List->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = QString::fromStdString(caption);
    option.orientation = Qt::Horizontal;
    // The header section is sized for the caption alone, in the header's own style options.
    QSize size = style->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    // Room for the sort arrow, which any column may carry, as the header reserves it.
    size.rwidth() += size.height() + style->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    // The wider of cells and header wins, e.g. cells of 40 and a header of 70 give 70.
    return std::max(values.Width, size.width());
}

void TSensorPages::SaveColumnWidths(int page, bool defaultSet)
{
    // Page() throws for an index outside the pages; the line after calls the free
    // ::SaveColumnWidths, not this member.
    const TSensorPage& p = Page(page);
    ::SaveColumnWidths(FStore, p.ListName.toStdString(), defaultSet, p.Model->Columns());
}

void TSensorPages::SaveAllColumnWidths(bool defaultSet)
{
    for (const TSensorPage& p : FPages)
        SaveColumnWidths(p.Index, defaultSet);
}

void TSensorPages::ApplyWidths(const TSensorPage& page)
{
    // The flag covers the loop so the sectionResized handler does not copy these widths back into
    // the model.
    FApplyingWidths = true;
    QHeaderView* header = page.List->horizontalHeader();
    const auto& columns = page.Model->Columns();
    // Header section i is model column i.
    for (size_t i = 0; i < columns.size(); ++i)
        header->resizeSection(static_cast<int>(i), columns[i].Width);
    FApplyingWidths = false;
}

void TSensorPages::ApplySortIndicator(const TSensorPage& page)
{
    // The arrow pointing down stands for ascending order, as the header draws Qt::AscendingOrder.
    QHeaderView* header = page.List->horizontalHeader();
    const TListSort& sort = page.Model->Sort();
    // With no arrow the indicator is hidden and put on section -1, so no column carries one.
    header->setSortIndicatorShown(sort.Arrow != saNone);
    header->setSortIndicator(sort.Arrow == saNone ? -1 : sort.Column,
                             sort.Arrow == saUp ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TSensorPages::ListViewColumnClick(int page, int column)
{
    const TSensorPage& p = Page(page);
    // A click outside the model's columns sorts nothing but still redraws the arrow, which the
    // header may have flipped.
    if (column < 0 || column >= static_cast<int>(p.Model->Columns().size())) {
        ApplySortIndicator(p);
        return;
    }
    const bool timeOnly = GapColoursOn(FSettings.PostProcessing, FModel.TimeGap);
    // HeaderClick decides from the current sort, the column and the gap-colour state whether to
    // sort, and in which order.
    const THeaderClick click = HeaderClick(p.Model->Sort(), column, timeOnly);
    if (!click.Ignored) {
        const TField& field = *p.Model->Columns()[static_cast<size_t>(column)].Field;
        // SortBy gets the new sort state and the index key: the field's name followed by
        // OrderSuffix for the chosen order.
        p.Model->SortBy(click.Sort, field.FieldName() + OrderSuffix(click.Order));
    }
    // The header flips its own indicator on a click; the list's arrows are put back over it.
    ApplySortIndicator(p);
}

void TSensorPages::LoadPagesVisibility(const TTelemetrySession& session)
{
    if (FSettings.NoStore)
        return;
    // The third argument is false here and true when saving; if the key does not open, the
    // visibility RefreshTabs set stays as it is.
    TKeyScope key(FStore, ModelKeyPath(session.ModelName(), PagesKeyName), false);
    if (!key.Open())
        return;
    FPageControl->setUpdatesEnabled(false);
    for (const TSensorPage& p : FPages) {
        // Values are named by the caption without its gap mark, so marking a tab does not change
        // the stored name.
        const std::string name = UnmarkedCaption(TabCaption(p.Index)).toStdString();
        // Pages without rows are skipped, so a stored value never reveals an empty page; a missing
        // value leaves the tab as it is.
        if (p.Model->RowCount() == 0 || !FStore.ValueExists(name))
            continue;
        // A value that does not read as a bool is ignored as well.
        if (std::optional<bool> visible = FStore.ReadBool(name))
            FPageControl->setTabVisible(p.Index, *visible);
    }
    FPageControl->setUpdatesEnabled(true);
}

void TSensorPages::SavePagesVisibility()
{
    // An empty callback counts as no selected session.
    const TTelemetrySession* session = FSelectedSession ? FSelectedSession() : nullptr;
    if (FSettings.NoStore || !session)
        return;
    TKeyScope key(FStore, ModelKeyPath(session->ModelName(), PagesKeyName), true);
    if (!key.Open())
        return;
    // Only pages with rows are written; values stored for other pages are not touched here.
    for (const TSensorPage& p : FPages)
        if (p.Model->RowCount() > 0)
            FStore.WriteBool(UnmarkedCaption(TabCaption(p.Index)).toStdString(), TabVisible(p.Index));
}

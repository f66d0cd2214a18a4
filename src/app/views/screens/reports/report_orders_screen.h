/*
 * Holds the widgets and entry points of the orders report screen. A caller can set the fields
 * through the accessors and then call generate(), which reads them through filters(); exportPdf()
 * uses the last report's filters once there is one. The widget pointers are plain because Qt
 * parents own the widgets.
 */
#pragma once

#include "models/reports/report_filters.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QScrollArea;
class CustomButton;
class CustomSelect;
class CustomerSearchDropdown;
class DatePickerField;
class ProviderSelect;
class QGridLayout;
class QLabel;
class QProgressBar;
class QStackedWidget;
class ReportController;
class ReportEmptyState;
class ReportTable;
class Spinner;

// The orders report: filters, the paged fetch, the wide table with its totals, the columns menu
// and the PDF export.
class ReportOrdersScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReportOrdersScreen(QWidget *parent = nullptr, bool load = true);
    ~ReportOrdersScreen() override;

    // The filters as the form holds them now.
    ReportFilters filters() const;
    // Validates the form and starts the report; false when the form refused.
    bool generate();
    void exportPdf();
    void openColumnsMenu();

    ReportTable *table() const { return m_table; }
    DatePickerField *startField() const { return m_start; }
    DatePickerField *endField() const { return m_end; }
    ProviderSelect *providerField() const { return m_provider; }
    CustomerSearchDropdown *customerField() const { return m_customer; }
    CustomSelect *statusField() const { return m_status; }
    CustomSelect *orderTypeField() const { return m_orderType; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fitTable();

private:
    QWidget *buildFilters();
    QWidget *buildToolRow();
    QWidget *buildIncompleteBanner();
    QWidget *buildSkeleton();
    void placeFilters();
    void refresh();
    void refreshTable();

    // Holding a share keeps the controller alive at least as long as the screen.
    std::shared_ptr<ReportController> m_controller;
    QWidget *m_filterCard = nullptr;
    QGridLayout *m_filterGrid = nullptr;
    // The labelled fields in reading order, with the generate button's box last.
    QList<QWidget *> m_filterItems;
    // Columns the grid has now. 0 stands for not placed yet, and as the computed count is at least
    // 1, the first placeFilters() always lays the items out.
    int m_filterColumns = 0;
    DatePickerField *m_start = nullptr;
    DatePickerField *m_end = nullptr;
    ProviderSelect *m_provider = nullptr;
    CustomerSearchDropdown *m_customer = nullptr;
    CustomSelect *m_status = nullptr;
    CustomSelect *m_orderType = nullptr;
    CustomButton *m_generate = nullptr;
    // Set only while a report loads. It turns null by itself if the spinner is deleted along with
    // the button's content.
    QPointer<Spinner> m_generateSpinner;

    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QStackedWidget *m_stack = nullptr;
    ReportEmptyState *m_initial = nullptr;
    ReportEmptyState *m_notFound = nullptr;
    // The stack page with the tool row, the skeleton or the table, and the totals note.
    QWidget *m_content = nullptr;
    QWidget *m_toolRow = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_totalsNote = nullptr;
    CustomButton *m_export = nullptr;
    CustomButton *m_columns = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_skeleton = nullptr;
    ReportTable *m_table = nullptr;
};

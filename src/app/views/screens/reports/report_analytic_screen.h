#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class CustomButton;
class DatePickerField;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ReportController;
class ReportEmptyState;
class Spinner;
struct AnalyticReport;

// The analytic report: headline figures, the comparison with the previous period, breakdowns,
// the best customers, revenue per day and orders per hour, laid out for the width at hand.
class ReportAnalyticScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReportAnalyticScreen(QWidget *parent = nullptr, bool load = true);
    ~ReportAnalyticScreen() override;

    bool generate();
    DatePickerField *startField() const { return m_start; }
    DatePickerField *endField() const { return m_end; }
    // The widget the report is drawn in (null while there is none).
    QWidget *reportView() const { return m_report; }
    // Summary cards and breakdown cards per row at the current width: for tests.
    int summaryColumns() const { return m_summaryColumns; }
    int breakdownColumns() const { return m_breakdownColumns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildFilters();
    void refresh();
    void rebuildReport(const AnalyticReport &report);
    int contentWidth() const;

    std::shared_ptr<ReportController> m_controller;
    DatePickerField *m_start = nullptr;
    DatePickerField *m_end = nullptr;
    CustomButton *m_generate = nullptr;
    QPointer<Spinner> m_generateSpinner;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    ReportEmptyState *m_initial = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<QWidget> m_report;
    quint64 m_shownVersion = 0;
    int m_summaryColumns = 0;
    int m_breakdownColumns = 0;
    bool m_wide = false;
};

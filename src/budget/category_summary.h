#pragma once
// The per-category summaries of the selected month: the one the Categories tab shows
// and the three the printed reports group by colour and by group. Each is one SQL query over the
// stored integers, so its sums are exact; categories without transactions come as zero rows and
// transactions without a valid category gather in one extra row (id 0, empty name).

#include "model/transaction.h"

#include <QString>
#include <vector>

namespace quillory {

class SqliteDatabase;

// The dates every summary is computed from, all whole days.
struct SummaryDates {
    DayNumber monthStart = 0;  // first day of the month of the period's first day
    DayNumber monthEnd = 0;    // first day after the month of the period's last day (exclusive)
    DayNumber yearStart = 0;   // 1 January of the year of the period's first day
    DayNumber windowStart = 0; // first day of the 12 months that end with the month

    // From the selected period [fromDate, toDate).
    static SummaryDates of(DayNumber fromDate, DayNumber toDate);
};

enum class SummaryKind {
    Month,               // the Categories tab, the "Summary" report and the CSV export
    ByColor,             // the colour report: no group, ordered by colour then name
    ByGroupYearToDate,   // the group report of the year to date
    ByGroupLast12Months, // the group report of the last 12 months
};

// The five date parameters of a summary query: the month figures count from fromDate1..3 (the
// month start), everything ends before toDate (the month end), and the longer sums start at
// fromDate (the year start; the window start for the last 12 months).
struct SummaryParameters {
    DayNumber fromDate1 = 0;
    DayNumber fromDate2 = 0;
    DayNumber fromDate3 = 0;
    DayNumber toDate = 0;
    DayNumber fromDate = 0;
};
SummaryParameters summaryParameters(SummaryKind kind, const SummaryDates& dates);

// Type keys of the group reports.
inline constexpr int kReportIncomeKey = 10;
inline constexpr int kReportExpenseKey = 20;
inline constexpr int kReportMissingKey = 2;

struct CategorySummaryRow {
    int catid = 0;     // 0: the row of transactions without a valid category
    int ctypeid = 0;   // Month, ByColor: the category's type, 0 (empty) for the missing row;
                       // group reports: 10 income, 20 expense, 2 the missing row
    QString groupName; // empty for none (and always in the colour summary)
    QString name;
    QString backColor;                    // the colour text as stored
    int count = 0;                        // transactions of the month
    double inflow = 0, outflow = 0;       // sums of the month
    double inflowYTD = 0, outflowYTD = 0; // sums from the year (or window) start
    // Income categories: inflowYTD - outflowYTD; all others: outflowYTD - inflowYTD.
    double ytdNet = 0;
};

// One query: ordered by name (Month), by colour text and name (ByColor), or by type key, group
// and name (the group reports).
std::vector<CategorySummaryRow> categorySummary(SqliteDatabase& db, SummaryKind kind,
                                                const SummaryDates& dates);

// The month index of a date: 12 x year + month - 1.
int monthIndexOf(DayNumber day);
// The first day of month index m.
DayNumber monthIndexStart(int monthIndex);

// The category trend: for the six months that end with the month of date, the sum of
// inflow - outflow of category catid, each month in order (0 for a month without transactions);
// negated for an expense category, so that spending plots upwards.
std::vector<double> categoryTrend(SqliteDatabase& db, int catid, int categoryType, DayNumber date);

// The categories search (search trimmed and lower-cased): an empty search shows every row; else
// the lower-cased name contains it, or it reads as a number and the month's inflow or outflow,
// written with "0.##", begins with it written the same way (an empty amount never matches).
bool testCategoryFilter(const QString& search, const QString& name, double inflow, double outflow);

} // namespace quillory

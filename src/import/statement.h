#pragma once
// The parsed statement model: what the statement readers make of a bank statement, before the
// import turns it into budget-file transactions.

#include "model/day_number.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {

class StatementAccount;

// Account type codes of a statement account.
inline constexpr std::uint8_t atUnknown = 0;
inline constexpr std::uint8_t atChequing = 1;
inline constexpr std::uint8_t atCreditCard = 2;
inline constexpr std::uint8_t atCash = 3;
inline constexpr std::uint8_t atInvestment = 4;
inline constexpr std::uint8_t atAsset = 5;
inline constexpr std::uint8_t atLiability = 6;
inline constexpr std::uint8_t atCreditLine = 7;
inline constexpr std::uint8_t atSaving = 8;

// One statement line. Held through std::shared_ptr: its account owns it, and the import takes a
// share of each line it is handed. Every setter marks the line as touched.
class StatementLine {
public:
    StatementLine() = default;
    ~StatementLine();
    StatementLine(const StatementLine&) = delete;
    StatementLine& operator=(const StatementLine&) = delete;

    // A new line, added to anAccount when there is one.
    static std::shared_ptr<StatementLine> create(StatementAccount* anAccount = nullptr);

    // The account this line is in; null when it is in none (or the account is gone).
    StatementAccount* account() const { return m_account; }

    int row() const { return m_row; }
    void setRow(int value) {
        m_row = value;
        touch();
    }
    int id() const { return m_id; }
    void setId(int value) {
        m_id = value;
        touch();
    }
    const QString& rawDate() const { return m_rawDate; }
    void setRawDate(const QString& value) {
        m_rawDate = value;
        touch();
    }
    DayNumber date() const { return m_date; }
    // Also the initiated date while that is 0; widens the account's date range.
    void setDate(DayNumber value);
    DayNumber settleDate() const { return m_settleDate; }
    void setSettleDate(DayNumber value) {
        m_settleDate = value;
        touch();
    }
    DayNumber tradeDate() const { return m_tradeDate; }
    void setTradeDate(DayNumber value) {
        m_tradeDate = value;
        touch();
    }
    DayNumber initiatedDate() const { return m_initiatedDate; }
    void setInitiatedDate(DayNumber value) {
        m_initiatedDate = value;
        touch();
    }
    // 0 not decided, 1 money out, 2 money in.
    int transactionType() const { return m_transactionType; }
    void setTransactionType(int value) {
        m_transactionType = value;
        touch();
    }

    double amountIn() const { return m_amountIn; }
    void setAmountIn(double value) {
        m_amountIn = value;
        m_hasAmount = true;
        touch();
    }
    double amountOut() const { return m_amountOut; }
    void setAmountOut(double value) {
        m_amountOut = value;
        m_hasAmount = true;
        touch();
    }
    // amountIn - amountOut. Writing puts a positive value into amountIn and anything else,
    // negated, into amountOut: zero counts as money out.
    double amount() const { return m_amountIn - m_amountOut; }
    void setAmount(double value);
    double rate() const { return m_rate; }
    void setRate(double value) {
        m_rate = value;
        touch();
    }

    const QString& rawJustCategory() const { return m_rawJustCategory; }
    // The category text, with " /" and the tag when there is a tag.
    QString rawCategory() const;
    void setRawCategory(const QString& value);
    const QString& rawTag() const { return m_details ? m_details->rawTag : emptyText(); }
    void setRawTag(const QString& value) {
        details().rawTag = cleanText(value);
        touch();
    }
    const QString& rawMemo() const { return m_rawMemo; }
    void setRawMemo(const QString& value) {
        m_rawMemo = cleanText(value);
        touch();
    }
    const QString& memo() const { return m_memo; }
    void setMemo(const QString& value) {
        m_memo = cleanText(value);
        m_hasMemo = true;
        touch();
    }
    const QString& payee() const { return m_payee; }
    // Also the mapped payee.
    void setPayee(const QString& value);
    const QString& rawName() const { return m_rawName; }
    void setRawName(const QString& value) {
        m_rawName = cleanText(value);
        touch();
    }
    const QString& reference() const { return m_reference; }
    void setReference(const QString& value) {
        m_reference = cleanText(value);
        touch();
    }
    const QString& reference2() const { return m_reference2; }
    void setReference2(const QString& value) {
        m_reference2 = cleanText(value);
        touch();
    }
    const QString& checkNum() const { return m_checkNum; }
    void setCheckNum(const QString& value) {
        m_checkNum = cleanText(value);
        touch();
    }
    const QString& transType() const { return m_transType; }
    void setTransType(const QString& value) {
        m_transType = value;
        touch();
    }
    // The line's own currency, else its account's.
    QString currency() const;
    void setCurrency(const QString& value) {
        m_currency = cleanText(value);
        touch();
    }
    double balance() const { return m_balance; }
    void setBalance(double value) {
        m_balance = value;
        touch();
    }

    // Split lines of a split transaction. A split line is in the parent's list and in the
    // account; dropping the list takes the lines out of their account too.
    const std::vector<std::shared_ptr<StatementLine>>& split() const;
    void addSplit(const std::shared_ptr<StatementLine>& line);
    void clearSplit();
    bool splitPart() const { return m_splitPart; }
    void setSplitPart(bool value) {
        m_splitPart = value;
        touch();
    }
    bool splitParent() const { return m_splitParent; }
    void setSplitParent(bool value) {
        m_splitParent = value;
        touch();
    }
    // 0 for a split parent, the split amount for a split line, the amount otherwise.
    double splitAmount() const;
    void setSplitAmount(double value) {
        details().splitAmount = value;
        touch();
    }

    bool hasCategory() const { return m_hasCategory; }
    bool hasMemo() const { return m_hasMemo; }
    bool hasAmount() const { return m_hasAmount; }

    // Memo and the second reference, trimmed.
    QString notes() const;
    // "Payee: Memo", or whichever of them there is.
    QString notesWithoutCategory() const;
    // Payee, else Memo.
    const QString& description() const { return m_payee.isEmpty() ? m_memo : m_payee; }

    // Takes bank boiler-plate such as "POS PURCHASE" out of the payee, keeping it in the memo.
    void enhanceMemo();

    bool isTouched() const { return m_touched; }
    void setTouched() { m_touched = true; }
    void setNotTouched() { m_touched = false; }

    // Filled by the readers for investment statements and other outputs; the import does not
    // read them.
    const QString& rawClass() const { return m_details ? m_details->rawClass : emptyText(); }
    void setRawClass(const QString& value) {
        details().rawClass = value;
        touch();
    }
    const QString& parentClass() const { return m_details ? m_details->parentClass : emptyText(); }
    void setParentClass(const QString& value) {
        details().parentClass = value;
        touch();
    }
    const QString& iifType() const { return m_details ? m_details->iifType : emptyText(); }
    void setIIFType(const QString& value) {
        details().iifType = value;
        touch();
    }
    const QString& nameType() const { return m_details ? m_details->nameType : emptyText(); }
    void setNameType(const QString& value) {
        details().nameType = cleanText(value);
        touch();
    }
    int alreadyAdded() const { return m_alreadyAdded; }
    void setAlreadyAdded(int value) {
        m_alreadyAdded = value;
        touch();
    }
    const QString& address() const { return m_details ? m_details->address : emptyText(); }
    void setAddress(const QString& value) {
        details().address = cleanText(value);
        touch();
    }
    const QString& address2() const { return m_details ? m_details->address2 : emptyText(); }
    void setAddress2(const QString& value) {
        details().address2 = cleanText(value);
        touch();
    }
    const QString& cleared() const { return m_details ? m_details->cleared : emptyText(); }
    void setCleared(const QString& value) {
        details().cleared = value;
        touch();
    }
    bool reimbursed() const { return m_details && m_details->reimbursed; }
    void setReimbursed(bool value) {
        details().reimbursed = value;
        touch();
    }
    const QString& investmentAction() const {
        return m_details ? m_details->investmentAction : emptyText();
    }
    void setInvestmentAction(const QString& value) {
        details().investmentAction = value;
        touch();
    }
    const QString& rawInvestmentAction() const {
        return m_details ? m_details->rawInvestmentAction : emptyText();
    }
    void setRawInvestmentAction(const QString& value) {
        details().rawInvestmentAction = value;
        touch();
    }
    const QString& securityName() const {
        return m_details ? m_details->securityName : emptyText();
    }
    void setSecurityName(const QString& value) {
        details().securityName = value;
        touch();
    }
    const QString& securityID() const { return m_details ? m_details->securityID : emptyText(); }
    void setSecurityID(const QString& value) {
        details().securityID = value;
        touch();
    }
    const QString& ticker() const { return m_details ? m_details->ticker : emptyText(); }
    void setTicker(const QString& value) {
        details().ticker = value;
        touch();
    }
    const QString& securityType() const {
        return m_details ? m_details->securityType : emptyText();
    }
    void setSecurityType(const QString& value) {
        details().securityType = value;
        touch();
    }
    double price() const { return m_details ? m_details->price : 0; }
    void setPrice(double value) {
        details().price = value;
        touch();
    }
    double quantity() const { return m_details ? m_details->quantity : 0; }
    void setQuantity(double value) {
        details().quantity = value;
        touch();
    }
    double commission() const { return m_details ? m_details->commission : 0; }
    void setCommission(double value) {
        details().commission = value;
        touch();
    }
    double amountTransferred() const { return m_details ? m_details->amountTransferred : 0; }
    void setAmountTransferred(double value) {
        details().amountTransferred = value;
        touch();
    }
    double fees() const { return m_details ? m_details->fees : 0; }
    void setFees(double value) {
        details().fees = value;
        touch();
    }
    double markup() const { return m_details ? m_details->markup : 0; }
    void setMarkup(double value) {
        details().markup = value;
        touch();
    }
    const QString& optionSellType() const {
        return m_details ? m_details->optionSellType : emptyText();
    }
    void setOptionSellType(const QString& value) {
        details().optionSellType = value;
        touch();
    }
    const QString& optionBuyType() const {
        return m_details ? m_details->optionBuyType : emptyText();
    }
    void setOptionBuyType(const QString& value) {
        details().optionBuyType = value;
        touch();
    }
    bool isAdjustment() const { return m_details && m_details->isAdjustment; }
    void setIsAdjustment(bool value) {
        details().isAdjustment = value;
        touch();
    }
    const QString& entry() const { return m_details ? m_details->entry : emptyText(); }
    void setEntry(const QString& value) {
        details().entry = value;
        touch();
    }
    bool billable() const { return m_details && m_details->billable; }
    void setBillable(bool value) {
        details().billable = value;
        touch();
    }
    const QString& mappedPayee() const { return m_mappedPayee; }
    void setMappedPayee(const QString& value) {
        m_mappedPayee = cleanText(value);
        touch();
    }
    const QString& invItem() const { return m_details ? m_details->invItem : emptyText(); }
    void setInvItem(const QString& value) {
        details().invItem = value;
        touch();
    }
    const QString& mappedCategory() const {
        return m_details ? m_details->mappedCategory : emptyText();
    }
    void setMappedCategory(const QString& value) {
        details().mappedCategory = value;
        touch();
    }
    int category() const { return m_category; }
    void setCategory(int value) {
        m_category = value;
        touch();
    }

    // Middle dots and bullets become "-", a left single quote becomes "'".
    static QString cleanText(const QString& value);

private:
    friend class StatementAccount;
    void touch() { m_touched = true; }

    // What only investment, QIF (tags, cleared marks, splits) and other rarer statements fill,
    // kept apart so that a plain bank line stays small: a large statement holds hundreds of
    // thousands of them.
    struct Details {
        std::vector<std::shared_ptr<StatementLine>> split;
        double splitAmount = 0;
        QString rawTag;
        QString cleared;
        QString rawClass;
        QString parentClass;
        QString iifType;
        QString nameType;
        QString address;
        QString address2;
        QString investmentAction;
        QString rawInvestmentAction;
        QString securityName;
        QString securityID;
        QString ticker;
        QString securityType;
        QString optionSellType;
        QString optionBuyType;
        QString entry;
        QString invItem;
        QString mappedCategory;
        double price = 0;
        double quantity = 0;
        double commission = 0;
        double amountTransferred = 0;
        double fees = 0;
        double markup = 0;
        bool reimbursed = false;
        bool isAdjustment = false;
        bool billable = false;
    };
    Details& details() {
        if (!m_details)
            m_details = std::make_unique<Details>();
        return *m_details;
    }
    static const QString& emptyText();

    StatementAccount* m_account = nullptr;
    int m_row = 0;
    int m_id = 0;
    DayNumber m_date = 0;
    DayNumber m_settleDate = 0;
    DayNumber m_tradeDate = 0;
    DayNumber m_initiatedDate = 0;
    double m_amountIn = 0;
    double m_amountOut = 0;
    double m_rate = 1.0;
    double m_balance = 0;
    int m_transactionType = 0;
    int m_alreadyAdded = 0;
    int m_category = 0;
    bool m_touched = false;
    bool m_splitPart = false;
    bool m_splitParent = false;
    bool m_hasCategory = false;
    bool m_hasMemo = false;
    bool m_hasAmount = false;
    QString m_rawDate;
    QString m_rawJustCategory;
    QString m_rawMemo;
    QString m_memo;
    QString m_payee;
    QString m_mappedPayee;
    QString m_rawName;
    QString m_reference;
    QString m_reference2;
    QString m_checkNum;
    QString m_transType;
    QString m_currency;
    std::unique_ptr<Details> m_details;
};

// One account block of a statement. It owns its lines (shared, see StatementLine) and is
// itself owned by whoever reads the statement; while it lives it is in a process-wide registry.
class StatementAccount {
public:
    explicit StatementAccount(const QString& fileName = {});
    // Lines that are still shared elsewhere outlive the account and lose their account link.
    ~StatementAccount();
    StatementAccount(const StatementAccount&) = delete;
    StatementAccount& operator=(const StatementAccount&) = delete;

    // Appends T unless it is already here; a line in another account moves here.
    void addTransaction(std::shared_ptr<StatementLine> t);
    // Takes T out of the list; it lives on while it is shared elsewhere.
    void removeTransaction(const StatementLine* t);
    bool hasTransactions() const { return !m_transactions.empty(); }
    // In the order they were added.
    const std::vector<std::shared_ptr<StatementLine>>& transactions() const {
        return m_transactions;
    }

    // The earliest and latest dates of the lines; 0 when no line has a date.
    DayNumber minDate() const;
    DayNumber maxDate() const;

    // Running balance of every line: from rawBalance (in the user's number format), else from
    // Balance. fromBeginning walks first to last, moving by Amount x Rate (down when
    // Backwards); otherwise last to first, moving by amountIn - amountOut (up when Backwards).
    void applyBalance(bool fromBeginning, bool backwards);

    // The code of an account-type word such as CHECKING or VISA; 0 when none is recognised.
    static std::uint8_t accountTypeOf(QStringView text);
    // The word of a code ("UNKNOWN" for codes outside the table).
    static QString accountRawTypeOf(std::uint8_t code);

    // "A", the registry's count, "-" and a millisecond tick count.
    const QString& listID() const { return m_listID; }
    // How many accounts are alive.
    static int registeredCount();

    QString fileName;
    QString accountName;
    QString bankID;
    QString branchID;
    QString accountID;
    QString subAccountID;
    QString accountRawType;
    std::uint8_t accountType = atUnknown;
    QString currency;
    QString rawBalance;
    double balance = 0;
    QString intuBID;
    QString financialOrganization;
    QString financialOrganizationID;
    QString targetAccountName;
    QString targetAccountID;
    QString targetAccountRawType;
    int orderID = 0;

private:
    friend class StatementLine;
    void widenDateRange(DayNumber date);
    void recomputeDateRange() const;

    std::vector<std::shared_ptr<StatementLine>> m_transactions;
    QString m_listID;
    mutable DayNumber m_minDate = 0;
    mutable DayNumber m_maxDate = 0;
    mutable bool m_dateRangeStale = false;
};

// The accounts a reader created, in creation order; handed to the caller who asks for them.
using StatementAccounts = std::vector<std::unique_ptr<StatementAccount>>;

// A category of a QIF category list.
struct StatementCategory {
    QString name;
    QString description;
    QString categoryType = QStringLiteral("E"); // "E" expense, "I" income
    bool tax = false;
    double budget = 0;
    QString taxRecurring;
    int row = 0;
};

// An investment security named by a statement.
struct Security {
    QString id;
    QString typeID;
    QString name;
    QString ticker;
};

// The process-wide list of securities, by upper-case name or by type and id.
class Securities {
public:
    // Adds or replaces the security under its upper-case name.
    static void addByName(const Security& security);
    // Adds or replaces the security under its type and id.
    static void addById(const Security& security);
    static const Security* findByName(QStringView name);
    static const Security* findById(QStringView typeId, QStringView id);
    static int count();
    static void clear();
};

// Callbacks between the statement readers and the import.
// One finished line; the receiver may keep the pointer (a share of the line).
using ImportItemCallback = std::function<void(const std::shared_ptr<StatementLine>&)>;
// One finished category of a QIF category list.
using ImportCategoryItemCallback = std::function<void(const StatementCategory&)>;
// One QIF memorized transaction.
using ImportMemorizedItemCallback = std::function<void(const std::shared_ptr<StatementLine>&)>;
// Progress: loadmode lmStart, lmProgress with progress = lines recorded so far (false asks the
// reader to stop), lmFinished (always sent last, also after a stop).
using LoadCallback = std::function<bool(int loadmode, int progress)>;
// Start over.
using ImportResetCallback = std::function<void()>;

inline constexpr int lmStart = 0;
inline constexpr int lmProgress = 1;
inline constexpr int lmFinished = 2;

} // namespace quillory

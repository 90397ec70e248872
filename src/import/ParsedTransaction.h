#pragma once
// The parsed statement model: what the statement readers make of a bank statement, before the
// import turns it into budget-file transactions.

#include "db/field_values.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {

class TParsedAccount;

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
class TParsedTransaction {
public:
    TParsedTransaction() = default;
    ~TParsedTransaction();
    TParsedTransaction(const TParsedTransaction&) = delete;
    TParsedTransaction& operator=(const TParsedTransaction&) = delete;

    // A new line, added to anAccount when there is one.
    static std::shared_ptr<TParsedTransaction> Create(TParsedAccount* anAccount = nullptr);

    // The account this line is in; null when it is in none (or the account is gone).
    TParsedAccount* Account() const { return FAccount; }

    int Row() const { return FRow; }
    void SetRow(int value) {
        FRow = value;
        Touch();
    }
    int Id() const { return FId; }
    void SetId(int value) {
        FId = value;
        Touch();
    }
    const QString& RawDate() const { return FRawDate; }
    void SetRawDate(const QString& value) {
        FRawDate = value;
        Touch();
    }
    TDateTime Date() const { return FDate; }
    // Also the initiated date while that is 0; widens the account's date range.
    void SetDate(TDateTime value);
    TDateTime SettleDate() const { return FSettleDate; }
    void SetSettleDate(TDateTime value) {
        FSettleDate = value;
        Touch();
    }
    TDateTime TradeDate() const { return FTradeDate; }
    void SetTradeDate(TDateTime value) {
        FTradeDate = value;
        Touch();
    }
    TDateTime InitiatedDate() const { return FInitiatedDate; }
    void SetInitiatedDate(TDateTime value) {
        FInitiatedDate = value;
        Touch();
    }
    // 0 not decided, 1 money out, 2 money in.
    int TransactionType() const { return FTransactionType; }
    void SetTransactionType(int value) {
        FTransactionType = value;
        Touch();
    }

    double AmountIn() const { return FAmountIn; }
    void SetAmountIn(double value) {
        FAmountIn = value;
        FHasAmount = true;
        Touch();
    }
    double AmountOut() const { return FAmountOut; }
    void SetAmountOut(double value) {
        FAmountOut = value;
        FHasAmount = true;
        Touch();
    }
    // AmountIn - AmountOut. Writing puts a positive value into AmountIn and anything else,
    // negated, into AmountOut: zero counts as money out.
    double Amount() const { return FAmountIn - FAmountOut; }
    void SetAmount(double value);
    double Rate() const { return FRate; }
    void SetRate(double value) {
        FRate = value;
        Touch();
    }

    const QString& RawJustCategory() const { return FRawJustCategory; }
    // The category text, with " /" and the tag when there is a tag.
    QString RawCategory() const;
    void SetRawCategory(const QString& value);
    const QString& RawTag() const { return FRawTag; }
    void SetRawTag(const QString& value) {
        FRawTag = CleanText(value);
        Touch();
    }
    const QString& RawMemo() const { return FRawMemo; }
    void SetRawMemo(const QString& value) {
        FRawMemo = CleanText(value);
        Touch();
    }
    const QString& Memo() const { return FMemo; }
    void SetMemo(const QString& value) {
        FMemo = CleanText(value);
        FHasMemo = true;
        Touch();
    }
    const QString& Payee() const { return FPayee; }
    // Also the mapped payee.
    void SetPayee(const QString& value);
    const QString& RawName() const { return FRawName; }
    void SetRawName(const QString& value) {
        FRawName = CleanText(value);
        Touch();
    }
    const QString& Reference() const { return FReference; }
    void SetReference(const QString& value) {
        FReference = CleanText(value);
        Touch();
    }
    const QString& Reference2() const { return FReference2; }
    void SetReference2(const QString& value) {
        FReference2 = CleanText(value);
        Touch();
    }
    const QString& CheckNum() const { return FCheckNum; }
    void SetCheckNum(const QString& value) {
        FCheckNum = CleanText(value);
        Touch();
    }
    const QString& TransType() const { return FTransType; }
    void SetTransType(const QString& value) {
        FTransType = value;
        Touch();
    }
    // The line's own currency, else its account's.
    QString Currency() const;
    void SetCurrency(const QString& value) {
        FCurrency = CleanText(value);
        Touch();
    }
    double Balance() const { return FBalance; }
    void SetBalance(double value) {
        FBalance = value;
        Touch();
    }

    // Split lines of a split transaction. A split line is in the parent's list and in the
    // account; dropping the list takes the lines out of their account too.
    const std::vector<std::shared_ptr<TParsedTransaction>>& Split() const { return FSplit; }
    void AddSplit(const std::shared_ptr<TParsedTransaction>& line);
    void ClearSplit();
    bool SplitPart() const { return FSplitPart; }
    void SetSplitPart(bool value) {
        FSplitPart = value;
        Touch();
    }
    bool SplitParent() const { return FSplitParent; }
    void SetSplitParent(bool value) {
        FSplitParent = value;
        Touch();
    }
    // 0 for a split parent, the split amount for a split line, the amount otherwise.
    double SplitAmount() const;
    void SetSplitAmount(double value) {
        FSplitAmount = value;
        Touch();
    }

    bool HasCategory() const { return FHasCategory; }
    bool HasMemo() const { return FHasMemo; }
    bool HasAmount() const { return FHasAmount; }

    // Memo and the second reference, trimmed.
    QString Notes() const;
    // "Payee: Memo", or whichever of them there is.
    QString NotesWithoutCategory() const;
    // Payee, else Memo.
    const QString& Description() const { return FPayee.isEmpty() ? FMemo : FPayee; }

    // Takes bank boiler-plate such as "POS PURCHASE" out of the payee, keeping it in the memo.
    void EnhanceMemo();

    bool isTouched() const { return FTouched; }
    void SetTouched() { FTouched = true; }
    void SetNotTouched() { FTouched = false; }

    // Filled by the readers for investment statements and other outputs; the import does not
    // read them.
    const QString& RawClass() const { return FRawClass; }
    void SetRawClass(const QString& value) {
        FRawClass = value;
        Touch();
    }
    const QString& ParentClass() const { return FParentClass; }
    void SetParentClass(const QString& value) {
        FParentClass = value;
        Touch();
    }
    const QString& IIFType() const { return FIIFType; }
    void SetIIFType(const QString& value) {
        FIIFType = value;
        Touch();
    }
    const QString& NameType() const { return FNameType; }
    void SetNameType(const QString& value) {
        FNameType = CleanText(value);
        Touch();
    }
    int AlreadyAdded() const { return FAlreadyAdded; }
    void SetAlreadyAdded(int value) {
        FAlreadyAdded = value;
        Touch();
    }
    const QString& Address() const { return FAddress; }
    void SetAddress(const QString& value) {
        FAddress = CleanText(value);
        Touch();
    }
    const QString& Address2() const { return FAddress2; }
    void SetAddress2(const QString& value) {
        FAddress2 = CleanText(value);
        Touch();
    }
    const QString& Cleared() const { return FCleared; }
    void SetCleared(const QString& value) {
        FCleared = value;
        Touch();
    }
    bool Reimbursed() const { return FReimbursed; }
    void SetReimbursed(bool value) {
        FReimbursed = value;
        Touch();
    }
    const QString& InvestmentAction() const { return FInvestmentAction; }
    void SetInvestmentAction(const QString& value) {
        FInvestmentAction = value;
        Touch();
    }
    const QString& RawInvestmentAction() const { return FRawInvestmentAction; }
    void SetRawInvestmentAction(const QString& value) {
        FRawInvestmentAction = value;
        Touch();
    }
    const QString& SecurityName() const { return FSecurityName; }
    void SetSecurityName(const QString& value) {
        FSecurityName = value;
        Touch();
    }
    const QString& SecurityID() const { return FSecurityID; }
    void SetSecurityID(const QString& value) {
        FSecurityID = value;
        Touch();
    }
    const QString& Ticker() const { return FTicker; }
    void SetTicker(const QString& value) {
        FTicker = value;
        Touch();
    }
    const QString& SecurityType() const { return FSecurityType; }
    void SetSecurityType(const QString& value) {
        FSecurityType = value;
        Touch();
    }
    double Price() const { return FPrice; }
    void SetPrice(double value) {
        FPrice = value;
        Touch();
    }
    double Quantity() const { return FQuantity; }
    void SetQuantity(double value) {
        FQuantity = value;
        Touch();
    }
    double Commission() const { return FCommission; }
    void SetCommission(double value) {
        FCommission = value;
        Touch();
    }
    double AmountTransferred() const { return FAmountTransferred; }
    void SetAmountTransferred(double value) {
        FAmountTransferred = value;
        Touch();
    }
    double Fees() const { return FFees; }
    void SetFees(double value) {
        FFees = value;
        Touch();
    }
    double Markup() const { return FMarkup; }
    void SetMarkup(double value) {
        FMarkup = value;
        Touch();
    }
    const QString& OptionSellType() const { return FOptionSellType; }
    void SetOptionSellType(const QString& value) {
        FOptionSellType = value;
        Touch();
    }
    const QString& OptionBuyType() const { return FOptionBuyType; }
    void SetOptionBuyType(const QString& value) {
        FOptionBuyType = value;
        Touch();
    }
    bool IsAdjustment() const { return FIsAdjustment; }
    void SetIsAdjustment(bool value) {
        FIsAdjustment = value;
        Touch();
    }
    const QString& Entry() const { return FEntry; }
    void SetEntry(const QString& value) {
        FEntry = value;
        Touch();
    }
    bool Billable() const { return FBillable; }
    void SetBillable(bool value) {
        FBillable = value;
        Touch();
    }
    const QString& MappedPayee() const { return FMappedPayee; }
    void SetMappedPayee(const QString& value) {
        FMappedPayee = CleanText(value);
        Touch();
    }
    const QString& InvItem() const { return FInvItem; }
    void SetInvItem(const QString& value) {
        FInvItem = value;
        Touch();
    }
    const QString& MappedCategory() const { return FMappedCategory; }
    void SetMappedCategory(const QString& value) {
        FMappedCategory = value;
        Touch();
    }
    int Category() const { return FCategory; }
    void SetCategory(int value) {
        FCategory = value;
        Touch();
    }

    // Middle dots and bullets become "-", a left single quote becomes "'".
    static QString CleanText(const QString& value);

private:
    friend class TParsedAccount;
    void Touch() { FTouched = true; }

    TParsedAccount* FAccount = nullptr;
    int FRow = 0;
    int FId = 0;
    QString FRawDate;
    TDateTime FDate = 0;
    TDateTime FSettleDate = 0;
    TDateTime FTradeDate = 0;
    TDateTime FInitiatedDate = 0;
    int FTransactionType = 0;
    double FAmountIn = 0;
    double FAmountOut = 0;
    double FRate = 1.0;
    QString FRawJustCategory;
    QString FRawTag;
    QString FRawMemo;
    QString FMemo;
    QString FPayee;
    QString FRawName;
    QString FReference;
    QString FReference2;
    QString FCheckNum;
    QString FTransType;
    double FBalance = 0;
    bool FTouched = false;
    std::vector<std::shared_ptr<TParsedTransaction>> FSplit;
    bool FSplitPart = false;
    bool FSplitParent = false;
    double FSplitAmount = 0;
    bool FHasCategory = false;
    bool FHasMemo = false;
    bool FHasAmount = false;
    QString FCurrency;

    QString FRawClass;
    QString FParentClass;
    QString FIIFType;
    QString FNameType;
    int FAlreadyAdded = 0;
    QString FAddress;
    QString FAddress2;
    QString FCleared;
    bool FReimbursed = false;
    QString FInvestmentAction;
    QString FRawInvestmentAction;
    QString FSecurityName;
    QString FSecurityID;
    QString FTicker;
    QString FSecurityType;
    double FPrice = 0;
    double FQuantity = 0;
    double FCommission = 0;
    double FAmountTransferred = 0;
    double FFees = 0;
    double FMarkup = 0;
    QString FOptionSellType;
    QString FOptionBuyType;
    bool FIsAdjustment = false;
    QString FEntry;
    bool FBillable = false;
    QString FMappedPayee;
    QString FInvItem;
    QString FMappedCategory;
    int FCategory = 0;
};

// One account block of a statement. It owns its lines (shared, see TParsedTransaction) and is
// itself owned by whoever reads the statement; while it lives it is in a process-wide registry.
class TParsedAccount {
public:
    explicit TParsedAccount(const QString& aFileName = {});
    // Lines that are still shared elsewhere outlive the account and lose their account link.
    ~TParsedAccount();
    TParsedAccount(const TParsedAccount&) = delete;
    TParsedAccount& operator=(const TParsedAccount&) = delete;

    // Appends T unless it is already here; a line in another account moves here.
    void AddTransaction(const std::shared_ptr<TParsedTransaction>& T);
    // Takes T out of the list; it lives on while it is shared elsewhere.
    void RemoveTransaction(const TParsedTransaction* T);
    bool HasTransactions() const { return !FTransactions.empty(); }
    // In the order they were added.
    const std::vector<std::shared_ptr<TParsedTransaction>>& Transactions() const {
        return FTransactions;
    }

    // The earliest and latest dates of the lines; 0 when no line has a date.
    TDateTime MinDate() const;
    TDateTime MaxDate() const;

    // Running balance of every line: from RawBalance (in the user's number format), else from
    // Balance. FromBeginning walks first to last, moving by Amount x Rate (down when
    // Backwards); otherwise last to first, moving by AmountIn - AmountOut (up when Backwards).
    void ApplyBalance(bool FromBeginning, bool Backwards);

    // The code of an account-type word such as CHECKING or VISA; 0 when none is recognised.
    static std::uint8_t GetAccountType(QStringView text);
    // The word of a code ("UNKNOWN" for codes outside the table).
    static QString GetAccountRawType(std::uint8_t code);

    // "A", the registry's count, "-" and a millisecond tick count.
    const QString& ListID() const { return FListID; }
    // How many accounts are alive.
    static int RegisteredCount();

    QString FileName;
    QString AccountName;
    QString BankID;
    QString BranchID;
    QString AccountID;
    QString SubAccountID;
    QString AccountRawType;
    std::uint8_t AccountType = atUnknown;
    QString Currency;
    QString RawBalance;
    double Balance = 0;
    QString IntuBID;
    QString FinancialOrganization;
    QString FinancialOrganizationID;
    QString TargetAccountName;
    QString TargetAccountID;
    QString TargetAccountRawType;
    int OrderID = 0;

private:
    friend class TParsedTransaction;
    void WidenDateRange(TDateTime date);
    void RecomputeDateRange() const;

    std::vector<std::shared_ptr<TParsedTransaction>> FTransactions;
    QString FListID;
    mutable TDateTime FMinDate = 0;
    mutable TDateTime FMaxDate = 0;
    mutable bool FDateRangeStale = false;
};

// The accounts a reader created, in creation order; handed to the caller who asks for them.
using TParsedAccounts = std::vector<std::unique_ptr<TParsedAccount>>;

// A category of a QIF category list.
struct TParsedCategory {
    QString Name;
    QString Description;
    QString CategoryType = QStringLiteral("E"); // "E" expense, "I" income
    bool Tax = false;
    double Budget = 0;
    QString TaxSchedule;
    int Row = 0;
};

// An investment security named by a statement.
struct TSecurity {
    QString ID;
    QString TypeID;
    QString Name;
    QString Ticker;
};

// The process-wide list of securities, by upper-case name or by type and id.
class TSecurities {
public:
    // Adds or replaces the security under its upper-case name.
    static void AddByName(const TSecurity& security);
    // Adds or replaces the security under its type and id.
    static void AddById(const TSecurity& security);
    static const TSecurity* FindByName(QStringView name);
    static const TSecurity* FindById(QStringView typeId, QStringView id);
    static int Count();
    static void Clear();
};

// Callbacks between the statement readers and the import.
// One finished line; the receiver may keep the pointer (a share of the line).
using TImportItemCallback = std::function<void(const std::shared_ptr<TParsedTransaction>&)>;
// One finished category of a QIF category list.
using TImportCategoryItemCallback = std::function<void(const TParsedCategory&)>;
// One QIF memorized transaction.
using TImportMemorizedItemCallback =
    std::function<void(const std::shared_ptr<TParsedTransaction>&)>;
// Progress: loadmode lmStart, lmProgress with progress = lines recorded so far (false asks the
// reader to stop), lmFinished (always sent last, also after a stop).
using TLoadCallback = std::function<bool(int loadmode, int progress)>;
// Start over.
using TImportResetCallback = std::function<void()>;

inline constexpr int lmStart = 0;
inline constexpr int lmProgress = 1;
inline constexpr int lmFinished = 2;

} // namespace quillory

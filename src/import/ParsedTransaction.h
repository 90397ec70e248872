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
    const QString& RawTag() const { return FDetails ? FDetails->RawTag : EmptyText(); }
    void SetRawTag(const QString& value) {
        Details().RawTag = CleanText(value);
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
    const std::vector<std::shared_ptr<TParsedTransaction>>& Split() const;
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
        Details().SplitAmount = value;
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
    const QString& RawClass() const { return FDetails ? FDetails->RawClass : EmptyText(); }
    void SetRawClass(const QString& value) {
        Details().RawClass = value;
        Touch();
    }
    const QString& ParentClass() const { return FDetails ? FDetails->ParentClass : EmptyText(); }
    void SetParentClass(const QString& value) {
        Details().ParentClass = value;
        Touch();
    }
    const QString& IIFType() const { return FDetails ? FDetails->IIFType : EmptyText(); }
    void SetIIFType(const QString& value) {
        Details().IIFType = value;
        Touch();
    }
    const QString& NameType() const { return FDetails ? FDetails->NameType : EmptyText(); }
    void SetNameType(const QString& value) {
        Details().NameType = CleanText(value);
        Touch();
    }
    int AlreadyAdded() const { return FAlreadyAdded; }
    void SetAlreadyAdded(int value) {
        FAlreadyAdded = value;
        Touch();
    }
    const QString& Address() const { return FDetails ? FDetails->Address : EmptyText(); }
    void SetAddress(const QString& value) {
        Details().Address = CleanText(value);
        Touch();
    }
    const QString& Address2() const { return FDetails ? FDetails->Address2 : EmptyText(); }
    void SetAddress2(const QString& value) {
        Details().Address2 = CleanText(value);
        Touch();
    }
    const QString& Cleared() const { return FDetails ? FDetails->Cleared : EmptyText(); }
    void SetCleared(const QString& value) {
        Details().Cleared = value;
        Touch();
    }
    bool Reimbursed() const { return FDetails && FDetails->Reimbursed; }
    void SetReimbursed(bool value) {
        Details().Reimbursed = value;
        Touch();
    }
    const QString& InvestmentAction() const {
        return FDetails ? FDetails->InvestmentAction : EmptyText();
    }
    void SetInvestmentAction(const QString& value) {
        Details().InvestmentAction = value;
        Touch();
    }
    const QString& RawInvestmentAction() const {
        return FDetails ? FDetails->RawInvestmentAction : EmptyText();
    }
    void SetRawInvestmentAction(const QString& value) {
        Details().RawInvestmentAction = value;
        Touch();
    }
    const QString& SecurityName() const { return FDetails ? FDetails->SecurityName : EmptyText(); }
    void SetSecurityName(const QString& value) {
        Details().SecurityName = value;
        Touch();
    }
    const QString& SecurityID() const { return FDetails ? FDetails->SecurityID : EmptyText(); }
    void SetSecurityID(const QString& value) {
        Details().SecurityID = value;
        Touch();
    }
    const QString& Ticker() const { return FDetails ? FDetails->Ticker : EmptyText(); }
    void SetTicker(const QString& value) {
        Details().Ticker = value;
        Touch();
    }
    const QString& SecurityType() const { return FDetails ? FDetails->SecurityType : EmptyText(); }
    void SetSecurityType(const QString& value) {
        Details().SecurityType = value;
        Touch();
    }
    double Price() const { return FDetails ? FDetails->Price : 0; }
    void SetPrice(double value) {
        Details().Price = value;
        Touch();
    }
    double Quantity() const { return FDetails ? FDetails->Quantity : 0; }
    void SetQuantity(double value) {
        Details().Quantity = value;
        Touch();
    }
    double Commission() const { return FDetails ? FDetails->Commission : 0; }
    void SetCommission(double value) {
        Details().Commission = value;
        Touch();
    }
    double AmountTransferred() const { return FDetails ? FDetails->AmountTransferred : 0; }
    void SetAmountTransferred(double value) {
        Details().AmountTransferred = value;
        Touch();
    }
    double Fees() const { return FDetails ? FDetails->Fees : 0; }
    void SetFees(double value) {
        Details().Fees = value;
        Touch();
    }
    double Markup() const { return FDetails ? FDetails->Markup : 0; }
    void SetMarkup(double value) {
        Details().Markup = value;
        Touch();
    }
    const QString& OptionSellType() const {
        return FDetails ? FDetails->OptionSellType : EmptyText();
    }
    void SetOptionSellType(const QString& value) {
        Details().OptionSellType = value;
        Touch();
    }
    const QString& OptionBuyType() const {
        return FDetails ? FDetails->OptionBuyType : EmptyText();
    }
    void SetOptionBuyType(const QString& value) {
        Details().OptionBuyType = value;
        Touch();
    }
    bool IsAdjustment() const { return FDetails && FDetails->IsAdjustment; }
    void SetIsAdjustment(bool value) {
        Details().IsAdjustment = value;
        Touch();
    }
    const QString& Entry() const { return FDetails ? FDetails->Entry : EmptyText(); }
    void SetEntry(const QString& value) {
        Details().Entry = value;
        Touch();
    }
    bool Billable() const { return FDetails && FDetails->Billable; }
    void SetBillable(bool value) {
        Details().Billable = value;
        Touch();
    }
    const QString& MappedPayee() const { return FMappedPayee; }
    void SetMappedPayee(const QString& value) {
        FMappedPayee = CleanText(value);
        Touch();
    }
    const QString& InvItem() const { return FDetails ? FDetails->InvItem : EmptyText(); }
    void SetInvItem(const QString& value) {
        Details().InvItem = value;
        Touch();
    }
    const QString& MappedCategory() const {
        return FDetails ? FDetails->MappedCategory : EmptyText();
    }
    void SetMappedCategory(const QString& value) {
        Details().MappedCategory = value;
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

    // What only investment, QIF (tags, cleared marks, splits) and other rarer statements fill,
    // kept apart so that a plain bank line stays small: a large statement holds hundreds of
    // thousands of them.
    struct TDetails {
        std::vector<std::shared_ptr<TParsedTransaction>> Split;
        double SplitAmount = 0;
        QString RawTag;
        QString Cleared;
        QString RawClass;
        QString ParentClass;
        QString IIFType;
        QString NameType;
        QString Address;
        QString Address2;
        QString InvestmentAction;
        QString RawInvestmentAction;
        QString SecurityName;
        QString SecurityID;
        QString Ticker;
        QString SecurityType;
        QString OptionSellType;
        QString OptionBuyType;
        QString Entry;
        QString InvItem;
        QString MappedCategory;
        double Price = 0;
        double Quantity = 0;
        double Commission = 0;
        double AmountTransferred = 0;
        double Fees = 0;
        double Markup = 0;
        bool Reimbursed = false;
        bool IsAdjustment = false;
        bool Billable = false;
    };
    TDetails& Details() {
        if (!FDetails)
            FDetails = std::make_unique<TDetails>();
        return *FDetails;
    }
    static const QString& EmptyText();

    TParsedAccount* FAccount = nullptr;
    int FRow = 0;
    int FId = 0;
    TDateTime FDate = 0;
    TDateTime FSettleDate = 0;
    TDateTime FTradeDate = 0;
    TDateTime FInitiatedDate = 0;
    double FAmountIn = 0;
    double FAmountOut = 0;
    double FRate = 1.0;
    double FBalance = 0;
    int FTransactionType = 0;
    int FAlreadyAdded = 0;
    int FCategory = 0;
    bool FTouched = false;
    bool FSplitPart = false;
    bool FSplitParent = false;
    bool FHasCategory = false;
    bool FHasMemo = false;
    bool FHasAmount = false;
    QString FRawDate;
    QString FRawJustCategory;
    QString FRawMemo;
    QString FMemo;
    QString FPayee;
    QString FMappedPayee;
    QString FRawName;
    QString FReference;
    QString FReference2;
    QString FCheckNum;
    QString FTransType;
    QString FCurrency;
    std::unique_ptr<TDetails> FDetails;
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
    void AddTransaction(std::shared_ptr<TParsedTransaction> T);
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

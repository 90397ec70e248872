/*
 * Parses QIF text into accounts, transactions, categories and securities. ParseFile reads and
 * decodes the file, SplitLines cuts the text into lines, and ParseStrings runs one TQIFRun over
 * them, using SplitQIFLine to break each line into tag and value. The run keeps a mode that "!"
 * header lines set, and it sends every other line to the handler for that mode. Each handler
 * builds one open record, which a "^" line, a new header or the end of input closes. Closed
 * transactions, categories and memorized items go out through callbacks as they close, and the
 * accounts go to the caller at the end.
 */
#include "import/QIFParser.h"

#include "app/clock.h"
#include "import/AmountHelper.h"
#include "import/DateHelper.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace quillory {

namespace {

using L = QLatin1StringView;

// Chooses which handler Run gives a non-header line; in AccountHeaderDone and Ignore, lines are
// dropped until the next "!" line changes the mode.
enum class TMode {
    Transactions,
    Memorized,
    AccountHeader,     // inside !Account, up to its ^
    AccountHeaderDone, // after it, until the next header line
    Category,
    Security,
    Ignore,
};

// Matching is exact, so the caller must upper-case the word first; an unknown word gives
// atUnknown, which Header reads as an account that is not yet typed.
std::uint8_t AccountTypeOf(const QString& upperWord) {
    if (upperWord == L("BANK"))
        return atChequing;
    if (upperWord == L("CCARD"))
        return atCreditCard;
    if (upperWord == L("CASH"))
        return atCash;
    if (upperWord == L("INVST"))
        return atInvestment;
    if (upperWord == L("OTH A"))
        return atAsset;
    if (upperWord == L("OTH L"))
        return atLiability;
    return atUnknown;
}

// One run over the lines of one file.
class TQIFRun {
public:
    // The lines and callbacks are held by reference, so they must outlive the run; FFileName keeps
    // only the name part of the path.
    TQIFRun(const QStringList& lines, const QString& fileName, const TLoadCallback& load,
            const TImportItemCallback& view, const TImportCategoryItemCallback& viewCategory,
            const TImportMemorizedItemCallback& viewMemorized, const QString& dateFormat,
            const QString& currency)
        : FLines(lines), FFileName(QFileInfo(fileName).fileName()), FLoad(load), FView(view),
          FViewCategory(viewCategory), FViewMemorized(viewMemorized), FDateFormat(dateFormat),
          FCurrency(currency) {}

    int Run(TParsedAccounts* accounts);

private:
    bool NextLine(QString& line);
    QString PeekLine() const;

    void Header(const TQIFParser::TagValue& tv);
    void AccountHeaderLine(const TQIFParser::TagValue& tv);
    void CategoryLine(const TQIFParser::TagValue& tv);
    void SecurityLine(const TQIFParser::TagValue& tv);
    void TransactionLine(const TQIFParser::TagValue& tv);

    TParsedAccount* NewAccount(const QString& fileName);
    void DestroyAccount(TParsedAccount* account);
    void FinishAccount();
    void StartSplitLine();
    void EndRecord();
    void DropRecord();
    void HandOverCategory();
    void RegisterSecurity();

    const QStringList& FLines;
    // Index of the next unread entry in FLines.
    qsizetype FNext = 0;
    std::optional<QString> FPending; // the rest of a line that began with ^

    const QString FFileName;
    const TLoadCallback& FLoad;
    const TImportItemCallback& FView;
    const TImportCategoryItemCallback& FViewCategory;
    const TImportMemorizedItemCallback& FViewMemorized;
    const QString FDateFormat;
    const QString FCurrency;

    TMode FMode = TMode::Transactions;
    TParsedAccounts FAccounts;
    // The account that new transactions join; it points into FAccounts.
    TParsedAccount* FAccount = nullptr;
    std::shared_ptr<TParsedTransaction> FTransaction;
    // The mode in force when the open record began; EndRecord uses it to pick the memorized or the
    // ordinary callback.
    TMode FTransactionMode = TMode::Transactions;
    // The split line that S, E and $ lines fill; it is reset whenever a record opens or closes.
    std::shared_ptr<TParsedTransaction> FSplitLine;
    std::optional<TParsedCategory> FCategory;
    int FCategoryCount = 0;
    std::optional<TSecurity> FSecurity;
    // Counts the records closed so far; Run reports it as progress and returns it.
    int FCount = 0;
};

// The pending remainder comes before the next stored line, so "^D1/2/03" yields "^" and then
// "D1/2/03".
bool TQIFRun::NextLine(QString& line) {
    if (FPending) {
        line = std::move(*FPending);
        FPending.reset();
        return true;
    }
    if (FNext >= FLines.size())
        return false;
    line = FLines[FNext++];
    return true;
}

// Looks ahead without consuming; gives an empty string at the end of input.
QString TQIFRun::PeekLine() const {
    if (FPending)
        return *FPending;
    return FNext < FLines.size() ? FLines[FNext] : QString();
}

int TQIFRun::Run(TParsedAccounts* accounts) {
    TDateHelper::SetPreferredDateFormat(FDateFormat);
    if (FLoad)
        FLoad(lmStart, 0);

    bool stopped = false;
    QString line;
    while (NextLine(line)) {
        // Progress reports the count of closed records, not the line index; a false reply stops
        // the run before this line is handled.
        if (FLoad && !FLoad(lmProgress, FCount)) {
            stopped = true;
            break;
        }
        line = line.trimmed();
        // A lone "^" is left as it is; only text after the caret is kept for the next round.
        if (line.startsWith(u'^') && line.size() > 1) {
            FPending = line.mid(1);
            line = QStringLiteral("^");
        }
        // Some programs end a record with a blank line before its cleared-status line.
        if (line.isEmpty() && FTransaction && FTransaction->isTouched() &&
            TQIFParser::SplitQIFLine(PeekLine()).Tag == u"C")
            line = QStringLiteral("^");

        // Header lines are handled in every mode, so a "!" line always ends Ignore and
        // AccountHeaderDone.
        const TQIFParser::TagValue tv = TQIFParser::SplitQIFLine(line);
        if (tv.Tag == u"!") {
            Header(tv);
            continue;
        }
        switch (FMode) {
        case TMode::Transactions:
        case TMode::Memorized:
            TransactionLine(tv);
            break;
        case TMode::AccountHeader:
            AccountHeaderLine(tv);
            break;
        case TMode::Category:
            CategoryLine(tv);
            break;
        case TMode::Security:
            SecurityLine(tv);
            break;
        case TMode::AccountHeaderDone:
        case TMode::Ignore:
            break;
        }
    }

    if (stopped) {
        DropRecord(); // never finished, so never delivered
    } else {
        HandOverCategory();
        RegisterSecurity();
        EndRecord(); // a last record without ^ still counts
    }
    // Each earlier account was already balanced or destroyed by FinishAccount when the next
    // !Account began; the last one is only pruned here, and ApplyBalance is not called for it.
    if (FAccount && !FAccount->HasTransactions())
        DestroyAccount(FAccount);
    if (FLoad)
        FLoad(lmFinished, FCount);
    // When accounts is null, FAccounts and its accounts are destroyed with the run.
    if (accounts) {
        for (auto& account : FAccounts)
            accounts->push_back(std::move(account));
    }
    return FCount;
}

// Example: "!Type:Bank" gives sub "TYPE" and value "BANK", which selects Transactions; "!Account"
// has no colon, so sub is empty and value is "ACCOUNT". A header that matches none of these leaves
// the mode and the open record untouched.
void TQIFRun::Header(const TQIFParser::TagValue& tv) {
    const QString sub = tv.SubTag.toUpper();
    const QString value = tv.Value.toUpper();
    std::optional<TMode> mode;
    bool accountHeader = false;
    bool transactionType = false;
    if ((sub == L("OPTION") || sub == L("CLEAR")) && value == L("AUTOSWITCH")) {
        mode = TMode::Ignore; // the account list, or the end of it
    } else if (sub.isEmpty() && value == L("ACCOUNT")) {
        mode = TMode::AccountHeader;
        accountHeader = true;
    } else if (sub == L("TYPE")) {
        if (value == L("CAT")) {
            mode = TMode::Category;
        } else if (value == L("MEMORIZED")) {
            mode = TMode::Memorized;
        } else if (value == L("SECURITY")) {
            mode = TMode::Security;
        } else if (value == L("CLASS") || value == L("TAG") || value == L("PRICES") ||
                   value == L("BUDGET") || value == L("INVITEM") || value == L("TEMPLATE")) {
            mode = TMode::Ignore;
        } else {
            mode = TMode::Transactions;
            transactionType = true;
        }
    }
    if (!mode)
        return;

    // A new section ends whatever the last one left open: a record without its ^ is finished
    // rather than continued by the lines of another section.
    HandOverCategory();
    RegisterSecurity();
    EndRecord();

    // FinishAccount balances or destroys the previous account before a fresh one takes its place.
    if (accountHeader) {
        FinishAccount();
        FAccount = NewAccount(FFileName);
    }
    FMode = *mode;
    // A !Type line after !Account keeps the current account; it sets the type, and the name from
    // the raw word, only when no known T line typed the account.
    if (transactionType) {
        if (!FAccount)
            FAccount = NewAccount(FFileName);
        if (FAccount->AccountType == atUnknown) {
            FAccount->AccountRawType = tv.Value;
            FAccount->AccountType = AccountTypeOf(value);
            FAccount->AccountName = FAccount->AccountRawType;
        }
    }
}

// FAccount is set here, because Header creates an account whenever it enters AccountHeader mode.
void TQIFRun::AccountHeaderLine(const TQIFParser::TagValue& tv) {
    if (tv.Tag == u"N") {
        FAccount->AccountName = tv.Value;
    } else if (tv.Tag == u"T") {
        FAccount->AccountRawType = tv.Value;
        FAccount->AccountType = AccountTypeOf(tv.Value.toUpper());
    } else if (tv.Tag == u"^") {
        FMode = TMode::AccountHeaderDone;
    }
}

// Any line other than "^" opens a category, even one with an unknown tag; rows count from 1 in
// file order. The T flag sets Tax whatever its value.
void TQIFRun::CategoryLine(const TQIFParser::TagValue& tv) {
    if (tv.Tag == u"^") {
        HandOverCategory();
        return;
    }
    if (!FCategory) {
        FCategory.emplace();
        FCategory->Row = ++FCategoryCount;
    }
    if (tv.Tag == u"N")
        FCategory->Name = tv.Value;
    else if (tv.Tag == u"D")
        FCategory->Description = tv.Value;
    else if (tv.Tag == u"I")
        FCategory->CategoryType = QStringLiteral("I");
    else if (tv.Tag == u"E")
        FCategory->CategoryType = QStringLiteral("E");
    else if (tv.Tag == u"B")
        FCategory->Budget = ParseAmount(tv.Value);
    else if (tv.Tag == u"T")
        FCategory->Tax = true;
    else if (tv.Tag == u"R")
        FCategory->TaxSchedule = tv.Value;
}

// Fields collect until "^"; RegisterSecurity drops the record if it has no name.
void TQIFRun::SecurityLine(const TQIFParser::TagValue& tv) {
    if (tv.Tag == u"^") {
        RegisterSecurity();
        return;
    }
    if (!FSecurity)
        FSecurity.emplace();
    if (tv.Tag == u"N")
        FSecurity->Name = tv.Value;
    else if (tv.Tag == u"S")
        FSecurity->Ticker = tv.Value;
    else if (tv.Tag == u"T")
        FSecurity->TypeID = tv.Value;
}

// The account is created at the first transaction line if none exists; in memorized mode it gets
// "Memorized(Internal)" in place of the file name, and later sections keep using it.
void TQIFRun::TransactionLine(const TQIFParser::TagValue& tv) {
    if (!FAccount)
        FAccount = NewAccount(FMode == TMode::Memorized ? QStringLiteral("Memorized(Internal)")
                                                        : FFileName);
    if (tv.Tag == u"^") {
        EndRecord();
        return;
    }
    // A record opens at its first line other than "^"; that first line is already one of its
    // fields.
    if (!FTransaction) {
        FTransaction = TParsedTransaction::Create(FAccount);
        FTransactionMode = FMode;
        FSplitLine.reset();
    }
    TParsedTransaction& t = *FTransaction;
    const QString& tag = tv.Tag;
    const QString& value = tv.Value;
    if (tag.size() == 1) {
        switch (tag.front().unicode()) {
        // The raw date keeps its spaces. The converted date has them removed, so " 1/ 2/03" is
        // read as "1/2/03". A date that fails to convert becomes today.
        case u'D': {
            t.SetRawDate(value);
            QString text = value;
            text.remove(u' ');
            TDateTime day = 0;
            if (!TDateHelper::ConvertDate(text, day, FDateFormat, 0))
                day = TClock::Today();
            t.SetDate(day);
            break;
        }
        // FullValue is used because SplitQIFLine splits M values at the first colon, and the memo
        // must keep its whole text.
        case u'M':
            t.SetRawMemo(tv.FullValue);
            t.SetMemo(tv.FullValue);
            break;
        case u'P':
            t.SetRawName(value);
            t.SetPayee(value);
            break;
        // In an investment account N holds the action; in any other account it holds the check
        // number.
        case u'N':
            if (t.Account() && t.Account()->AccountType == atInvestment) {
                t.SetInvestmentAction(value);
                t.SetRawInvestmentAction(value);
            } else {
                t.SetCheckNum(value);
            }
            break;
        // U counts only while no nonzero amount is set. T always overwrites it: "T10" then "U20"
        // gives 10, and "U20" then "T10" gives 10.
        case u'U':
            if (t.Amount() != 0)
                break;
            [[fallthrough]];
        case u'T':
            t.SetAmount(ParseAmount(value));
            break;
        case u'L':
            t.SetRawCategory(value);
            break;
        // Several A lines build one address: "A1 Main" then "ATown" gives "1 Main\nTown".
        case u'A':
            t.SetAddress(t.Address().isEmpty() ? value : t.Address() + u'\n' + value);
            break;
        case u'C':
            t.SetCleared(value);
            break;
        case u'F':
            t.SetReimbursed(true);
            break;
        case u'Y':
            t.SetSecurityName(value);
            break;
        case u'I':
            t.SetPrice(ParseAmount(value));
            break;
        case u'Q':
            t.SetQuantity(ParseAmount(value));
            break;
        case u'O':
            t.SetCommission(ParseAmount(value));
            break;
        // A new split line starts when none is open or the open one already has a category. So
        // "Sfood", "Efruit", "$-5", "Srent" gives two lines, while "E" then "S" fill one line.
        case u'S':
            if (!FSplitLine || FSplitLine->HasCategory())
                StartSplitLine();
            FSplitLine->SetRawCategory(value);
            break;
        case u'E':
            if (!FSplitLine || FSplitLine->HasMemo())
                StartSplitLine();
            FSplitLine->SetRawMemo(value);
            FSplitLine->SetMemo(value);
            break;
        // Outside splits, the first $ sets the amount; once a nonzero amount exists, $ is the
        // amount transferred.
        case u'$':
            if (FSplitLine)
                FSplitLine->SetSplitAmount(ParseAmount(value));
            else if (t.Amount() != 0)
                t.SetAmountTransferred(ParseAmount(value));
            else
                t.SetAmount(ParseAmount(value));
            break;
        default:
            break;
        }
        return;
    }
    if (tag == u"XA") {
        t.SetAddress2(value);
    } else if (tag.size() == 2 && tag.front() == u'K') {
        static const struct {
            char16_t Letter;
            const char* Text;
        } kTypes[] = {{u'C', "Check transaction"},
                      {u'D', "Deposit transaction"},
                      {u'P', "Payment transaction"},
                      {u'I', "Investment transaction"},
                      {u'E', "Electronic payee transaction"}};
        for (const auto& type : kTypes) {
            if (tag.back() == type.Letter)
                t.SetTransType(QString::fromLatin1(type.Text));
        }
    }
}

// Each account is held in a unique_ptr, so the returned pointer stays valid as FAccounts grows,
// until DestroyAccount erases it.
TParsedAccount* TQIFRun::NewAccount(const QString& fileName) {
    FAccounts.push_back(std::make_unique<TParsedAccount>(fileName));
    FAccounts.back()->Currency = FCurrency;
    return FAccounts.back().get();
}

// FAccount is cleared first so that it never points at an erased account.
void TQIFRun::DestroyAccount(TParsedAccount* account) {
    if (FAccount == account)
        FAccount = nullptr;
    const auto it = std::find_if(FAccounts.begin(), FAccounts.end(),
                                 [account](const auto& a) { return a.get() == account; });
    if (it != FAccounts.end())
        FAccounts.erase(it);
}

void TQIFRun::FinishAccount() {
    if (!FAccount)
        return;
    if (FAccount->HasTransactions())
        FAccount->ApplyBalance(true, false);
    else
        DestroyAccount(FAccount);
    FAccount = nullptr;
}

// Callers have already opened FTransaction. A split line copies the parent's date and payee as
// they are now, so a later D or P line does not reach lines that already exist.
void TQIFRun::StartSplitLine() {
    TParsedTransaction& parent = *FTransaction;
    if (!parent.SplitPart())
        parent.SetSplitParent(true);
    const auto line = TParsedTransaction::Create(parent.Account());
    line->SetDate(parent.Date());
    line->SetRawDate(parent.RawDate());
    line->SetPayee(parent.Payee());
    line->SetSplitPart(true);
    parent.AddSplit(line);
    FSplitLine = line;
}

// Records with no touched fields are removed from their account without a row or callback. Rows
// count from 1 in closing order.
void TQIFRun::EndRecord() {
    if (!FTransaction)
        return;
    const std::shared_ptr<TParsedTransaction> t = std::move(FTransaction);
    FTransaction.reset();
    FSplitLine.reset();
    if (!t->isTouched()) {
        if (t->Account())
            t->Account()->RemoveTransaction(t.get());
        return;
    }
    t->SetRow(++FCount);
    // When every split amount is zero, the splits are discarded and the parent counts as a plain
    // transaction.
    if (t->SplitParent()) {
        const auto& lines = t->Split();
        const bool anyAmount = std::any_of(
            lines.begin(), lines.end(), [](const auto& line) { return line->SplitAmount() != 0; });
        if (!anyAmount) {
            t->SetSplitParent(false);
            t->ClearSplit();
        }
    }
    // Running balance: an amount in of 100 followed by an amount out of 30 stores balances 100 and
    // 70.
    if (!t->SplitPart() && t->Account()) {
        TParsedAccount& account = *t->Account();
        account.Balance += t->AmountIn() - t->AmountOut();
        t->SetBalance(account.Balance);
    }
    if (FTransactionMode == TMode::Memorized) {
        if (FViewMemorized)
            FViewMemorized(t);
    } else if (FView) {
        FView(t);
    }
}

// A record cut off by a stop gets no row and no callback; its splits are cleared before it leaves
// its account.
void TQIFRun::DropRecord() {
    if (!FTransaction)
        return;
    FTransaction->ClearSplit();
    if (FTransaction->Account())
        FTransaction->Account()->RemoveTransaction(FTransaction.get());
    FTransaction.reset();
    FSplitLine.reset();
}

// Without a callback the category is simply discarded; in both cases the slot is cleared for the
// next record.
void TQIFRun::HandOverCategory() {
    if (!FCategory)
        return;
    if (FViewCategory)
        FViewCategory(*FCategory);
    FCategory.reset();
}

void TQIFRun::RegisterSecurity() {
    if (!FSecurity)
        return;
    if (!FSecurity->Name.isEmpty())
        TSecurities::AddByName(*FSecurity);
    FSecurity.reset();
}

} // namespace

// The line is trimmed and its outer quotes stripped. K and X tags take two characters ("KC"),
// others one. Only M and "!" split at the first colon: "MNote: x" gives SubTag "Note", Value "x"
// and FullValue "Note: x". An empty line gives an empty Tag.
TQIFParser::TagValue TQIFParser::SplitQIFLine(QStringView line) {
    line = line.trimmed();
    if (line.startsWith(u'"')) {
        line = line.mid(1);
        if (line.endsWith(u'"'))
            line.chop(1);
    }
    TagValue tv;
    if (line.isEmpty())
        return tv;
    const qsizetype tagLength = (line.front() == u'K' || line.front() == u'X') ? 2 : 1;
    tv.Tag = line.left(tagLength).toString();
    tv.FullValue = line.mid(tagLength).toString();
    tv.Value = tv.FullValue;
    if ((tv.Tag == u"M" || tv.Tag == u"!")) {
        const qsizetype colon = tv.FullValue.indexOf(u':');
        if (colon >= 0) {
            tv.SubTag = QStringView(tv.FullValue).left(colon).trimmed().toString();
            tv.Value = QStringView(tv.FullValue).mid(colon + 1).trimmed().toString();
        }
    }
    return tv;
}

// The reset callback is accepted but never called.
int TQIFParser::ParseStrings(const QStringList& list, const QString& filename,
                             const TLoadCallback& LoadCallback,
                             const TImportItemCallback& ViewCallback,
                             const TImportCategoryItemCallback& ViewCategoryCallback,
                             const TImportMemorizedItemCallback& ViewMemorizedCallback,
                             const TImportResetCallback& /*ResetCallback: never sent*/,
                             const QString& aDateFormat, const QString& aCurrency,
                             TParsedAccounts* accounts) {
    TQIFRun run(list, filename, LoadCallback, ViewCallback, ViewCategoryCallback,
                ViewMemorizedCallback, aDateFormat, aCurrency);
    return run.Run(accounts);
}

// A CRLF pair ends one line, and a final line end adds no empty line: "a\r\n\r\nb" gives "a", ""
// and "b", while "a\n" gives only "a".
QStringList TQIFParser::SplitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        lines.append(text.mid(start, i - start).toString());
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

// Returns -1 when opening or reading fails. Text that is not valid UTF-8 is read as Latin-1, and a
// leading byte-order mark is removed so the first tag is seen. The category, memorized and reset
// callbacks are passed empty, and so is the currency.
int TQIFParser::ParseFile(const QString& filename, const TLoadCallback& LoadCallback,
                          const TImportItemCallback& ViewCallback, const QString& aDateFormat,
                          TParsedAccounts* accounts) {
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return -1;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return ParseStrings(SplitLines(text), filename, LoadCallback, ViewCallback, {}, {}, {},
                        aDateFormat, {}, accounts);
}

} // namespace quillory

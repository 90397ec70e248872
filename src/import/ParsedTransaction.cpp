/*
 * Implements the parsed statement model: lines kept by accounts through shared pointers, plus a
 * process-wide security list. Each line keeps a back link to its account, so adding a line to one
 * account first takes it out of the one it was in. A parent's split lines leave their account when
 * the parent clears its list or is destroyed. Each account caches its earliest and latest dates:
 * setting a date or adding a line widens the range, removing an edge date marks it stale, and the
 * getters recompute it lazily. Every live account sits in a static set, whose size also numbers
 * its ListID.
 */
#include "import/ParsedTransaction.h"

#include "import/AmountHelper.h"
#include "import/MatchHelper.h"
#include "import/TextHelper.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_set>

namespace quillory {

namespace {

// Holds the live accounts: the constructor inserts and the destructor erases, so its size is the
// count of accounts alive.
std::unordered_set<const TParsedAccount*>& AccountRegistry() {
    static std::unordered_set<const TParsedAccount*> registry;
    return registry;
}

// One hash holds both kinds of key; the "N:" and "I:" prefixes keep a name key from ever equalling
// a type-and-id key.
QHash<QString, TSecurity>& SecurityList() {
    static QHash<QString, TSecurity> securities;
    return securities;
}

// Upper-cased, so FindByName("acme") finds a security added under the name "Acme".
QString NameKey(QStringView name) {
    return QStringLiteral("N:") + name.toString().toUpper();
}

// The 0x1F separator keeps type "AB" with id "C" apart from type "A" with id "BC".
QString IdKey(QStringView typeId, QStringView id) {
    return QStringLiteral("I:") + typeId.toString() + u'\x1F' + id.toString();
}

// Milliseconds of the monotonic clock, not wall time; only used to build ListID.
qint64 TickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// --- TParsedTransaction

TParsedTransaction::~TParsedTransaction() {
    // The split lines go with their parent, out of the account as well.
    ClearSplit();
}

// The line is added after make_shared, so the account holds one share and the caller gets another.
std::shared_ptr<TParsedTransaction> TParsedTransaction::Create(TParsedAccount* anAccount) {
    auto transaction = std::make_shared<TParsedTransaction>();
    if (anAccount)
        anAccount->AddTransaction(transaction);
    return transaction;
}

const QString& TParsedTransaction::EmptyText() {
    static const QString empty;
    return empty;
}

// Returns the argument itself when nothing needs replacing; a copy is made only when a special
// unit is present.
QString TParsedTransaction::CleanText(const QString& value) {
    constexpr char16_t kMiddleDot = 0x00B7;
    constexpr char16_t kBullet = 0x2022;
    constexpr char16_t kLeftQuote = 0x2018;
    // Middle dot is the smallest of the three units, so text below it can skip the per-character
    // scan.
    if (text::AllUnitsBelow(value, kMiddleDot))
        return value;
    const auto special = [](QChar c) {
        const char16_t u = c.unicode();
        return u == kMiddleDot || u == kBullet || u == kLeftQuote;
    };
    if (std::none_of(value.begin(), value.end(), special))
        return value;
    QString cleaned = value;
    for (QChar& c : cleaned) {
        const char16_t u = c.unicode();
        if (u == kMiddleDot || u == kBullet)
            c = u'-';
        else if (u == kLeftQuote)
            c = u'\'';
    }
    return cleaned;
}

// The initiated date takes the first nonzero date and then stays put on later SetDate calls.
void TParsedTransaction::SetDate(TDateTime value) {
    FDate = value;
    if (FInitiatedDate == 0)
        FInitiatedDate = value;
    Touch();
    if (FAccount)
        FAccount->WidenDateRange(value);
}

// SetAmount(12.5) gives in 12.5, out 0; SetAmount(-3) gives out 3. For 0, -value would store -0.0,
// while 0.0 - 0.0 stores +0.0.
void TParsedTransaction::SetAmount(double value) {
    FAmountIn = 0;
    FAmountOut = 0;
    if (value > 0)
        FAmountIn = value;
    else
        FAmountOut = 0.0 - value; // never -0
    FHasAmount = true;
    Touch();
}

// Category "Food" with tag "Trip" gives "Food /Trip"; a blank tag gives just "Food".
QString TParsedTransaction::RawCategory() const {
    const QString tag = RawTag().trimmed();
    if (tag.isEmpty())
        return FRawJustCategory;
    return FRawJustCategory + QStringLiteral(" /") + tag;
}

void TParsedTransaction::SetRawCategory(const QString& value) {
    FRawJustCategory = CleanText(value);
    FHasCategory = true;
    Touch();
}

void TParsedTransaction::SetPayee(const QString& value) {
    FPayee = CleanText(value);
    FMappedPayee = FPayee;
    Touch();
}

// Returns the account's currency even when that one is empty too.
QString TParsedTransaction::Currency() const {
    if (FCurrency.isEmpty() && FAccount)
        return FAccount->Currency;
    return FCurrency;
}

const std::vector<std::shared_ptr<TParsedTransaction>>& TParsedTransaction::Split() const {
    // Lets lines without details answer without allocating TDetails.
    static const std::vector<std::shared_ptr<TParsedTransaction>> none;
    return FDetails ? FDetails->Split : none;
}

// Null and the line itself are ignored; duplicates are not checked, so a line added twice is
// listed twice.
void TParsedTransaction::AddSplit(const std::shared_ptr<TParsedTransaction>& line) {
    if (line && line.get() != this)
        Details().Split.push_back(line);
}

void TParsedTransaction::ClearSplit() {
    if (!FDetails)
        return;
    // The list is emptied before any line leaves its account, and the local vector keeps each line
    // alive until the loop ends.
    std::vector<std::shared_ptr<TParsedTransaction>> lines;
    lines.swap(FDetails->Split);
    for (const auto& line : lines) {
        if (line->FAccount)
            line->FAccount->RemoveTransaction(line.get());
    }
}

// The parent test comes first, so a line flagged as both parent and part gives 0.
double TParsedTransaction::SplitAmount() const {
    if (FSplitParent)
        return 0;
    if (FSplitPart)
        return FDetails ? FDetails->SplitAmount : 0;
    return Amount();
}

QString TParsedTransaction::Notes() const {
    if (FReference2.isEmpty()) {
        // Never null: stored notes are an empty text, not NULL.
        QString notes = FMemo.trimmed();
        return notes.isNull() ? QStringLiteral("") : notes;
    }
    // With a second reference, memo "" and reference "123" give "123".
    return (FMemo + u' ' + FReference2).trimmed();
}

// Payee "SHOP" and memo "card 12" give "SHOP: card 12".
QString TParsedTransaction::NotesWithoutCategory() const {
    if (!FPayee.isEmpty() && !FMemo.isEmpty())
        return FPayee + QStringLiteral(": ") + FMemo;
    return FPayee.isEmpty() ? FMemo : FPayee;
}

void TParsedTransaction::EnhanceMemo() {
    // Built once, on the first call.
    static const TMatchList kBoilerPlate(
        u"\"DEBIT PURCHASE\",\"DEBIT CARD PURCHASE\",\"Mobile Purchase Sign Based\","
        u"\"DEBIT PIN PURCHASE\",\"POS PURCHASE\",\"BILL PAYMENT\",\"ACH ELECTRONIC CREDIT\","
        u"\"OTHER DECREASE\",\"INCOMING WIRE TRANSFER\"");

    const TNormalizedValue normalized(FPayee);
    const QStringView payeeKey = normalized.View();
    // An equal item also starts the payee: most payees start none and are done at once.
    const bool startsWithBoilerPlate =
        TMatchHelper::MatchNormalized(payeeKey, kBoilerPlate, false, true);
    // The payee is only boiler-plate, so the memo replaces it.
    if (startsWithBoilerPlate &&
        TMatchHelper::MatchNormalized(payeeKey, kBoilerPlate, true, false)) {
        SetPayee(FMemo);
    } else if (startsWithBoilerPlate && !FMemo.isEmpty() && FPayee != FMemo) {
        const QString oldPayee = FPayee;
        SetPayee(FMemo);
        SetMemo(FMemo + u' ' + oldPayee);
    } else if (FPayee != FMemo && TMatchHelper::Match(FMemo, kBoilerPlate, false, true)) {
        SetMemo(FPayee + u' ' + FMemo);
    }

    // Shrinking can only shorten, so an unchanged size means nothing changed, and the setter,
    // which also resets the mapped payee, is skipped.
    if (const QString payee = text::ShrinkBlankRuns(FPayee); payee.size() != FPayee.size())
        SetPayee(payee);
    if (const QString memo = text::ShrinkBlankRuns(FMemo); memo.size() != FMemo.size())
        SetMemo(memo);
}

// --- TParsedAccount

TParsedAccount::TParsedAccount(const QString& aFileName) : FileName(aFileName) {
    auto& registry = AccountRegistry();
    registry.insert(this);
    // The count is taken after the insert: the third live account at tick 5000 gets "A3-5000".
    FListID = u'A' + QString::number(registry.size()) + u'-' + QString::number(TickCount());
}

TParsedAccount::~TParsedAccount() {
    // The links are cleared first, so lines that outlive the account do not point at it. A line
    // destroyed during the pops can then not call RemoveTransaction back into this list.
    for (const auto& transaction : FTransactions)
        transaction->FAccount = nullptr;
    while (!FTransactions.empty())
        FTransactions.pop_back();
    AccountRegistry().erase(this);
}

void TParsedAccount::AddTransaction(std::shared_ptr<TParsedTransaction> T) {
    // T is a share of its own: the caller's may be an element of the old account's list.
    if (!T || T->FAccount == this)
        return;
    // This must run before FAccount is reassigned, since RemoveTransaction acts only when the
    // line's account is the one called.
    if (T->FAccount)
        T->FAccount->RemoveTransaction(T.get());
    T->FAccount = this;
    WidenDateRange(T->FDate);
    FTransactions.push_back(std::move(T));
}

void TParsedAccount::RemoveTransaction(const TParsedTransaction* T) {
    if (!T || T->FAccount != this)
        return;
    // Lines go mostly at the end (an empty record, the lines of a split), so look from there.
    for (auto it = FTransactions.end(); it != FTransactions.begin();) {
        --it;
        if (it->get() != T)
            continue;
        // Released only after the list is consistent again: its split lines may leave too.
        const std::shared_ptr<TParsedTransaction> removed = std::move(*it);
        FTransactions.erase(it);
        removed->FAccount = nullptr;
        const TDateTime date = removed->FDate;
        // Only an edge date can change the range: with dates 1..9, removing a 5 leaves it valid.
        if (date != 0 && (date == FMinDate || date == FMaxDate))
            FDateRangeStale = true;
        return;
    }
}

void TParsedAccount::WidenDateRange(TDateTime date) {
    // A line without a date yet says nothing about the range.
    if (date == 0)
        return;
    // FMinDate 0 means no date has been seen yet, so the first dated line sets it.
    if (FMinDate == 0 || FMinDate > date)
        FMinDate = date;
    if (date > FMaxDate)
        FMaxDate = date;
}

// Const because it only refreshes the mutable cache that MinDate and MaxDate read.
void TParsedAccount::RecomputeDateRange() const {
    FMinDate = 0;
    FMaxDate = 0;
    for (const auto& transaction : FTransactions) {
        const TDateTime date = transaction->FDate;
        if (date == 0)
            continue;
        if (FMinDate == 0 || FMinDate > date)
            FMinDate = date;
        if (date > FMaxDate)
            FMaxDate = date;
    }
    FDateRangeStale = false;
}

TDateTime TParsedAccount::MinDate() const {
    if (FDateRangeStale)
        RecomputeDateRange();
    return FMinDate;
}

TDateTime TParsedAccount::MaxDate() const {
    if (FDateRangeStale)
        RecomputeDateRange();
    return FMaxDate;
}

void TParsedAccount::ApplyBalance(bool FromBeginning, bool Backwards) {
    double running = 0;
    if (!TryStrToFloat(RawBalance, running))
        running = Balance;
    if (FromBeginning) {
        // Each line gets the balance before its own change. Starting at 100 with lines +20 and -5,
        // the lines get 100 and 120 and the walk ends at 115.
        for (const auto& transaction : FTransactions) {
            transaction->SetBalance(running);
            const double change = transaction->Amount() * transaction->Rate();
            running += Backwards ? -change : change;
        }
    } else {
        // Here the start balance is the closing one: a last line of +20 gets 100, and the line
        // before it gets 80.
        for (auto it = FTransactions.rbegin(); it != FTransactions.rend(); ++it) {
            (*it)->SetBalance(running);
            const double change = (*it)->AmountIn() - (*it)->AmountOut();
            running += Backwards ? change : -change;
        }
    }
}

std::uint8_t TParsedAccount::GetAccountType(QStringView text) {
    struct TWords {
        std::initializer_list<QLatin1StringView> Words;
        std::uint8_t Code;
    };
    using L = QLatin1StringView;
    // The first hit wins: DEBIT VISA is a bank account, CASH VISA is cash.
    static const TWords kTable[] = {
        {{L("DEBIT"), L("BANK"), L("CREDITUNION"), L("CHECKING"), L("CHEQUING")}, atChequing},
        {{L("CASH")}, atCash},
        {{L("CREDITLINE")}, atCreditLine},
        {{L("SAVING")}, atSaving},
        {{L("INVESTMENT"), L("INVST")}, atInvestment},
        {{L("VISA"), L("MASTER"), L("AMERICAN EXPRESS"), L("CREDITCARD"), L("CREDIT CARD"),
          L("CCARD")},
         atCreditCard},
    };
    // Each word is a substring test, so "SAVINGS" gives atSaving, but "BANK SAVING" gives
    // atChequing because the BANK row comes first.
    const QString upper = text.toString().toUpper();
    for (const TWords& entry : kTable) {
        for (const QLatin1StringView word : entry.Words) {
            if (upper.contains(word))
                return entry.Code;
        }
    }
    return atUnknown;
}

QString TParsedAccount::GetAccountRawType(std::uint8_t code) {
    static const std::array<const char*, 9> kWords = {"UNKNOWN",   "CHEQUING",   "CREDITCARD",
                                                      "CASH",      "INVESTMENT", "ASSET",
                                                      "LIABILITY", "CREDITLINE", "SAVING"};
    // The index is the code, in the order of the at constants 0..8; code 9 or higher gives
    // "UNKNOWN".
    return QString::fromLatin1(kWords[code < kWords.size() ? code : 0]);
}

int TParsedAccount::RegisteredCount() {
    return static_cast<int>(AccountRegistry().size());
}

// --- TSecurities

void TSecurities::AddByName(const TSecurity& security) {
    // Replaces any security stored under the same upper-case name. An entry added by id is a
    // separate copy.
    SecurityList().insert(NameKey(security.Name), security);
}

void TSecurities::AddById(const TSecurity& security) {
    SecurityList().insert(IdKey(security.TypeID, security.ID), security);
}

const TSecurity* TSecurities::FindByName(QStringView name) {
    const auto& list = SecurityList();
    const auto it = list.constFind(NameKey(name));
    // Points into the hash, so it may not stay valid after a later Add or Clear.
    return it == list.cend() ? nullptr : &*it;
}

const TSecurity* TSecurities::FindById(QStringView typeId, QStringView id) {
    const auto& list = SecurityList();
    const auto it = list.constFind(IdKey(typeId, id));
    return it == list.cend() ? nullptr : &*it;
}

int TSecurities::Count() {
    return static_cast<int>(SecurityList().size());
}

void TSecurities::Clear() {
    SecurityList().clear();
}

} // namespace quillory

/*
 * Reads OFX and OFC statements (bank, credit card and investment) into parsed accounts holding
 * parsed transactions. ParseFile, ParseStream and ParseBytes settle size and encoding, then RunOn
 * starts a TRun over 8-bit or 16-bit units that scans the text without copying it: NextTag
 * classifies each tag through the known-tag table and the investment list, and NextValue takes the
 * text up to the next "<". HandleOnce tracks the security list, statement, balance, transfer and
 * transaction state, collecting a transaction's fields until RecordTransaction turns them into a
 * TParsedTransaction. Deliver then applies balances, fills in security names and hands each
 * transaction to the view callback. Each run rewrites the owner's FAccounts and FStatus, and a
 * busy flag turns away a nested run on the same parser.
 */
#include "import/OFXParser.h"

#include "import/AmountHelper.h"

#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quillory {

namespace {

// Far beyond any real statement; with the cap on transactions it keeps hostile input from
// exhausting memory, since a record costs some 700 bytes while "<STMTTRN>" makes one from
// nine bytes.
constexpr qsizetype kMaxStatementBytes = qsizetype(256) * 1024 * 1024;

// Investment transaction aggregates, matched as substrings of this text.
constexpr std::string_view kInvestmentTags =
    "BUYDEBT,BUYMF,BUYOPT,BUYOTHER,BUYSTOCK,CLOSUREOPT,INCOME,INVEXPENSE,JRNLFUND,JRNLSEC,"
    "MARGININTEREST,REINVEST,RETOFCAP,SELLDEBT,SELLMF,SELLOPT,SELLOTHER,SELLSTOCK,SPLIT,TRANSFER";
// A longer tag name cannot be a substring of the list, nor any tag we know.
constexpr std::size_t kMaxTagName = kInvestmentTags.size();

// Ids of the tags the reader acts on, including the closing tags it needs; Unknown stands for
// every other tag. TrnType through Fees must stay in the order of EField, since FieldOf maps them
// by subtracting TrnType.
enum class ETag : std::uint8_t {
    Unknown,
    // security list
    Seclist,
    SeclistEnd,
    SecinfoEnd,
    SecName,
    Ticker,
    // statements
    Stmtrs,
    Ccstmtrs,
    Invstmtrs,
    Banktranlist,
    StmtrsEnd,
    CcstmtrsEnd,
    InvstmtrsEnd,
    // account fields
    AcctId,
    BankId,
    BranchId,
    IntuBid,
    Org,
    Fid,
    AcctType,
    CurDef,
    LedgerBal,
    AvailBal,
    LedgerBalEnd,
    AvailBalEnd,
    BalAmt,
    CcAcctTo,
    CcAcctToEnd,
    // transactions
    Stmttrn,
    StmttrnEnd,
    // collected transaction fields, in the order of EField
    TrnType,
    DtPosted,
    DtUser,
    DtSettle,
    DtTrade,
    TrnAmt,
    FitId,
    Name,
    Memo,
    CheckNum,
    RefNum,
    CurRate,
    CurSym,
    UniqueId,
    UniqueIdType,
    Units,
    UnitPrice,
    Markup,
    Commission,
    OptSellType,
    OptBuyType,
    Fees,
    Total // shares the amount field with TrnAmt
};

// Slots for a transaction's collected texts, indexing FFields; fFieldCount sizes that array.
// TrnAmt and Total both land in fAmount, so whichever of the two comes later in a transaction
// wins.
enum EField : std::uint8_t {
    fTrnType,
    fDtPosted,
    fDtUser,
    fDtSettle,
    fDtTrade,
    fAmount,
    fFitId,
    fName,
    fMemo,
    fCheckNum,
    fRefNum,
    fCurRate,
    fCurSym,
    fUniqueId,
    fUniqueIdType,
    fUnits,
    fUnitPrice,
    fMarkup,
    fCommission,
    fOptSellType,
    fOptBuyType,
    fFees,
    fFieldCount
};

// Example: DtSettle lies three places after TrnType and maps to fDtSettle, which is 3. Total sits
// outside that range and is mapped on its own; every other tag has no field.
std::optional<EField> FieldOf(ETag tag) {
    if (tag == ETag::Total)
        return fAmount;
    if (tag >= ETag::TrnType && tag <= ETag::Fees)
        return static_cast<EField>(static_cast<int>(tag) - static_cast<int>(ETag::TrnType));
    return std::nullopt;
}

// The known tag names (without brackets, upper case), in a small open-addressing table: tags
// are looked up once per token, which a general hash map makes needlessly slow.
class TTagTable {
public:
    // Linear probing: a name whose slot is taken goes to the next free one, wrapping at kSlots.
    // The table must hold fewer names than slots, or this loop finds no free slot.
    TTagTable(std::initializer_list<std::pair<std::string_view, ETag>> tags) {
        for (const auto& [name, id] : tags) {
            std::size_t slot = Hash(name);
            while (!FSlots[slot].Name.empty())
                slot = (slot + 1) % kSlots;
            FSlots[slot] = {name, id};
        }
    }
    // Probes from the name's slot until a match or a free slot; nothing is ever removed, so a free
    // slot proves the name absent. Matching is exact, so callers pass upper-case names.
    ETag Find(std::string_view name) const {
        for (std::size_t slot = Hash(name); !FSlots[slot].Name.empty();
             slot = (slot + 1) % kSlots) {
            if (FSlots[slot].Name == name)
                return FSlots[slot].Id;
        }
        return ETag::Unknown;
    }

private:
    static constexpr std::size_t kSlots = 256; // well above the number of tags: short probes
    // Length and five letters tell the known tags apart nearly as well as a hash of every
    // letter, at a fraction of the cost; the equality test settles the rest.
    static std::size_t Hash(std::string_view name) {
        // An empty name goes to slot 0; a one-letter name skips the second and second-last
        // letters.
        const std::size_t n = name.size();
        if (n == 0)
            return 0;
        const auto at = [name](std::size_t i) { return static_cast<unsigned char>(name[i]); };
        const std::size_t hash = (n * 37) ^ (at(0) * 11) ^ (at(n / 2) * 3) ^ (at(n - 1) * 7) ^
                                 (n > 1 ? at(1) * 101 ^ at(n - 2) * 59 : 0);
        return hash % kSlots;
    }
    struct TSlot {
        std::string_view Name;
        ETag Id = ETag::Unknown;
    };
    // A slot with an empty Name counts as free, so every stored name must be non-empty.
    std::array<TSlot, kSlots> FSlots{};
};

// Built once, on the first call, as a function-local static. Closing tags are entries of their
// own, slash included; a closing tag not listed here finds Unknown.
const TTagTable& KnownTags() {
    static const TTagTable tags = {{"SECLIST", ETag::Seclist},
                                   {"/SECLIST", ETag::SeclistEnd},
                                   {"/SECINFO", ETag::SecinfoEnd},
                                   {"SECNAME", ETag::SecName},
                                   {"TICKER", ETag::Ticker},
                                   {"STMTRS", ETag::Stmtrs},
                                   {"CCSTMTRS", ETag::Ccstmtrs},
                                   {"INVSTMTRS", ETag::Invstmtrs},
                                   {"BANKTRANLIST", ETag::Banktranlist},
                                   {"/STMTRS", ETag::StmtrsEnd},
                                   {"/CCSTMTRS", ETag::CcstmtrsEnd},
                                   {"/INVSTMTRS", ETag::InvstmtrsEnd},
                                   {"ACCTID", ETag::AcctId},
                                   {"BANKID", ETag::BankId},
                                   {"BRANCHID", ETag::BranchId},
                                   {"INTU.BID", ETag::IntuBid},
                                   {"ORG", ETag::Org},
                                   {"FID", ETag::Fid},
                                   {"ACCTTYPE", ETag::AcctType},
                                   {"CURDEF", ETag::CurDef},
                                   {"LEDGERBAL", ETag::LedgerBal},
                                   {"AVAILBAL", ETag::AvailBal},
                                   {"/LEDGERBAL", ETag::LedgerBalEnd},
                                   {"/AVAILBAL", ETag::AvailBalEnd},
                                   {"BALAMT", ETag::BalAmt},
                                   {"CCACCTTO", ETag::CcAcctTo},
                                   {"/CCACCTTO", ETag::CcAcctToEnd},
                                   {"STMTTRN", ETag::Stmttrn},
                                   {"/STMTTRN", ETag::StmttrnEnd},
                                   {"TRNTYPE", ETag::TrnType},
                                   {"DTPOSTED", ETag::DtPosted},
                                   {"DTUSER", ETag::DtUser},
                                   {"DTSETTLE", ETag::DtSettle},
                                   {"DTTRADE", ETag::DtTrade},
                                   {"TRNAMT", ETag::TrnAmt},
                                   {"TOTAL", ETag::Total},
                                   {"FITID", ETag::FitId},
                                   {"NAME", ETag::Name},
                                   {"MEMO", ETag::Memo},
                                   {"CHECKNUM", ETag::CheckNum},
                                   {"REFNUM", ETag::RefNum},
                                   {"CURRATE", ETag::CurRate},
                                   {"CURSYM", ETag::CurSym},
                                   {"UNIQUEID", ETag::UniqueId},
                                   {"UNIQUEIDTYPE", ETag::UniqueIdType},
                                   {"UNITS", ETag::Units},
                                   {"UNITPRICE", ETag::UnitPrice},
                                   {"MARKUP", ETag::Markup},
                                   {"COMMISSION", ETag::Commission},
                                   {"OPTSELLTYPE", ETag::OptSellType},
                                   {"OPTBUYTYPE", ETag::OptBuyType},
                                   {"FEES", ETag::Fees}};
    return tags;
}

// What a tag means to the reader, worked out while its text is at hand.
struct TTagInfo {
    // Id stays Unknown for any tag the table does not hold; only such tags can set the investment
    // flags.
    ETag Id = ETag::Unknown;
    bool InvestmentOpen = false;
    bool InvestmentClose = false;
    QString InvestmentAction; // the upper-case name of an opening investment tag
};

// Which pairs of adjacent characters occur in the investment list: most tag names fail at their
// first pair, before any substring search.
class TBigrams {
public:
    // Marks every adjacent pair of the list, including pairs that span a comma: the last letter of
    // one name and the first of the next.
    TBigrams() {
        for (std::size_t i = 0; i + 1 < kInvestmentTags.size(); ++i)
            FSeen[Index(kInvestmentTags[i], kInvestmentTags[i + 1])] = true;
    }
    // A one-letter name has no pair and passes; the substring search then decides.
    bool MayOccur(std::string_view name) const {
        for (std::size_t i = 0; i + 1 < name.size(); ++i) {
            if (!FSeen[Index(name[i], name[i + 1])])
                return false;
        }
        return true;
    }

private:
    // Masking to seven bits folds a byte from 0x80 up onto an ASCII code; that can only let a name
    // pass the filter, and the substring search still rejects it.
    static std::size_t Index(char a, char b) {
        return (static_cast<unsigned char>(a) & 0x7F) * 128u +
               (static_cast<unsigned char>(b) & 0x7F);
    }
    // One flag for each pair of seven-bit codes, 128 × 128 entries.
    std::array<bool, 128 * 128> FSeen{};
};

// Any substring of the list counts, not only a whole name: "BUY", "SELL" and "STOCK" all match.
// The bigram table is built once, on first use.
bool IsInvestmentName(std::string_view name) {
    static const TBigrams bigrams;
    // The empty name would be a substring of anything.
    return !name.empty() && bigrams.MayOccur(name) &&
           kInvestmentTags.find(name) != std::string_view::npos;
}

template <typename Char> using TView = std::basic_string_view<Char>;

// Goes through the unsigned type of the same width, so a byte such as 0xFF gives 255 rather than a
// negative number.
template <typename Char> unsigned Unit(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

// Statement text is trimmed of blanks and control characters.
template <typename Char> bool IsBlank(Char c) {
    // Covers the space and every code below it: tab, CR, LF and the other control characters.
    return Unit(c) <= u' ';
}
template <typename Char> bool IsLineBreak(Char c) {
    return c == Char('\n') || c == Char('\r');
}

template <typename Char> TView<Char> TrimLeft(TView<Char> s) {
    std::size_t begin = 0;
    while (begin < s.size() && IsBlank(s[begin]))
        ++begin;
    return s.substr(begin);
}
template <typename Char> TView<Char> TrimRight(TView<Char> s) {
    std::size_t end = s.size();
    while (end > 0 && IsBlank(s[end - 1]))
        --end;
    return s.substr(0, end);
}
template <typename Char> TView<Char> Trim(TView<Char> s) {
    // A text of blanks only trims to an empty view.
    return TrimRight(TrimLeft(s));
}

// Eight bytes at a time: every tag and value of a statement is asked this.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
// With kEveryByte, these let one 64-bit word test or change eight bytes at once, one lane per
// byte.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
// memcpy reads eight bytes at any alignment without breaking aliasing rules; byte order within the
// word does not matter to the lane-wise tests.
inline std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}
inline bool HasByte(std::uint64_t word, unsigned char byte) {
    // XOR turns every lane equal to the byte into 0x00.
    const std::uint64_t x = word ^ (kEveryByte * byte);
    // Subtracting one from each lane borrows into the high bit of a lane that was zero, and ~x
    // drops lanes whose high bit was already set; the result is non-zero exactly when some lane
    // matched. Example for '\n': a lane 0x0A becomes 0x00, then 0xFF, and ~x keeps its high bit.
    return ((x - kEveryByte) & ~x & kHighBits) != 0;
}

// Eight-bit text is scanned a word at a time and its last 0 to 7 bytes unit by unit; sixteen-bit
// text only unit by unit.
template <typename Char> bool HasLineBreak(TView<Char> s) {
    std::size_t i = 0;
    if constexpr (sizeof(Char) == 1) {
        for (; i + 8 <= s.size(); i += 8) {
            const std::uint64_t word = Load8(s.data() + i);
            if (HasByte(word, '\n') || HasByte(word, '\r'))
                return true;
        }
    }
    for (; i < s.size(); ++i) {
        if (IsLineBreak(s[i]))
            return true;
    }
    return false;
}

// The statement is read as if its lines, each trimmed, were joined with nothing between them.
// A token within one line reads the same in the raw text; one that spans lines is rebuilt: the
// tail of its first line, the whole lines in between and the head of its last line, trimmed.
template <typename Char> void JoinLines(TView<Char> raw, std::basic_string<Char>& out) {
    // out is cleared first, so one buffer serves call after call. Example: "<ME\r\n  MO>" splits
    // into "<ME", an empty piece between CR and LF, and "  MO>"; the first piece keeps its left
    // side, the last its right, giving "<MEMO>".
    out.clear();
    std::size_t from = 0;
    bool first = true;
    for (;;) {
        std::size_t to = from;
        while (to < raw.size() && !IsLineBreak(raw[to]))
            ++to;
        TView<Char> piece = raw.substr(from, to - from);
        if (!first)
            piece = TrimLeft(piece);
        // A piece is right-trimmed only when a line break follows it; the last piece ends at the
        // token's own end.
        if (to < raw.size())
            piece = TrimRight(piece);
        out.append(piece);
        if (to >= raw.size())
            break;
        first = false;
        from = to + 1;
    }
}

template <typename Char>
qsizetype FindUnit(const Char* data, qsizetype size, qsizetype from, Char c) {
    // Returns the absolute index of the first c at or after from, or -1 when there is none or from
    // is at or past the end.
    if (from >= size)
        return -1;
    if constexpr (sizeof(Char) == 1) {
        const void* at = std::memchr(data + from, c, static_cast<std::size_t>(size - from));
        return at ? static_cast<const Char*>(at) - data : -1;
    } else {
        const qsizetype at = QStringView(data + from, size - from).indexOf(QChar(c));
        return at < 0 ? -1 : from + at;
    }
}

// Windows-1252 at 0x80..0x9F; its undefined bytes keep their Latin-1 value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(TView<char> s) {
    // Each byte becomes exactly one UTF-16 unit, so the string is sized up front and filled in
    // place.
    QString text(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : s) {
        const unsigned b = Unit(byte);
        *out++ = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return text;
}

// Sixteen-bit text is already decoded, so the encoding flag is not needed.
QString ToQString(TView<char16_t> s, bool) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}
// Eight-bit text is UTF-8 when the flag says so, Windows-1252 otherwise.
QString ToQString(TView<char> s, bool utf8) {
    if (utf8)
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    return FromCp1252(s);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(const char* data, qsizetype size) {
    // Empty input is valid. Runs of eight ASCII bytes are passed over with one test on their high
    // bits.
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        if (end - p >= 8) {
            if ((Load8(reinterpret_cast<const char*>(p)) & kHighBits) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int follow = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        // Leads C0 and C1 could only start overlong two-byte forms and fall through to the
        // rejection below, as do stray continuation bytes 80..BF and leads from F5 up.
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            // After E0 the next byte must be A0 or more, or the form is overlong; after ED at most
            // 9F, which keeps out the surrogates U+D800..U+DFFF.
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            // After F0 the next byte must be 90 or more, or the form is overlong; after F4 at most
            // 8F, which caps the value at U+10FFFF.
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // Fewer than follow bytes remain after the lead: a sequence cut off by the end of the
        // data. Example: a three-byte lead with one byte after it gives end - p = 2, not above
        // follow = 2.
        if (end - p <= follow)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= follow; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += follow + 1;
    }
    return true;
}

// tag runs from "<" to ">" inclusive. The name is upper-cased, so known tags match in any letter
// case; a tag the table lacks is tested against the investment list. Example: "<buystock>" is
// unknown, becomes "BUYSTOCK" and comes back as an opening investment tag with that action.
template <typename Char> TTagInfo ClassifyTag(TView<Char> tag, bool utf8) {
    TTagInfo info;
    // "<" name ">", or "<" name when the text ended before the ">"
    const bool closed = tag.size() >= 2 && tag.back() == Char('>');
    // "<TRNAMT>" gives "TRNAMT"; "<TRNAMT" cut off by the end of the text gives the same name,
    // unclosed. A lone "<" gives an empty name.
    const TView<Char> name = tag.substr(1, tag.size() - (closed ? 2 : 1));
    // A name longer than the investment list can match nothing; returning here also keeps every
    // write to upper inside its bounds.
    if (name.size() > kMaxTagName)
        return info;

    std::array<char, kMaxTagName> upper; // only the first length units are read
    std::size_t length = 0;
    bool ascii = true;
    if constexpr (sizeof(Char) == 1) {
        // Plain ASCII eight letters at a time: a lane in a..z gets its 0x20 taken away.
        for (; length + 8 <= name.size(); length += 8) {
            std::uint64_t word = Load8(name.data() + length);
            // A word with any byte from 0x80 up ends the fast path; the loop below takes over from
            // that word.
            if (word & kHighBits)
                break;
            // For an ASCII lane b, fromA has its high bit set from 'a' up and beyondZ from '{' up;
            // nothing carries into the next lane, since b + 0x1F stays below 0x100.
            const std::uint64_t fromA = word + kEveryByte * (0x80 - 'a');
            const std::uint64_t beyondZ = word + kEveryByte * (0x80 - 'z' - 1);
            // The mask marks only lanes in a..z, and shifting 0x80 right by two gives 0x20.
            // Example: 'm' is 0x6D; 0x6D + 0x1F = 0x8C is marked, 0x6D + 0x05 = 0x72 is not, so
            // the lane becomes 0x4D, 'M'.
            word -= ((fromA & ~beyondZ) & kHighBits) >> 2;
            std::memcpy(upper.data() + length, &word, sizeof word);
        }
    }
    for (const Char c : name.substr(length)) {
        const unsigned u = Unit(c);
        // One unit from 0x80 up sends the whole name through Unicode upper-casing below, which
        // rewrites upper from its start.
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        upper[length++] = static_cast<char>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
    }
    if (!ascii) {
        // Unicode upper case turns some letters into plain ASCII (dotless i, long s).
        const QString converted = ToQString(name, utf8).toUpper();
        // Upper-casing can lengthen the text, so the length is checked again before copying.
        if (static_cast<std::size_t>(converted.size()) > kMaxTagName)
            return info;
        length = 0;
        for (const QChar c : converted) {
            // A name that keeps any non-ASCII letter after upper-casing matches no tag.
            if (c.unicode() >= 0x80)
                return info;
            upper[length++] = static_cast<char>(c.unicode());
        }
    }
    const std::string_view key(upper.data(), length);

    // Only a tag with its ">" is looked up in the known table; a tag cut off at the end of the
    // text can only be an investment tag.
    if (closed) {
        info.Id = KnownTags().Find(key);
        if (info.Id != ETag::Unknown)
            return info;
    }
    // "/BUYSTOCK" closes an investment transaction; a listed closing tag with its ">" has already
    // returned above.
    if (key.starts_with('/')) {
        info.InvestmentClose = IsInvestmentName(key.substr(1));
    } else if (IsInvestmentName(key)) {
        info.InvestmentOpen = true;
        // key is plain ASCII here, so Latin-1 reads it unchanged.
        info.InvestmentAction = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
    }
    return info;
}

// A text as the amount recognition reads it. Plain numbers, the form OFX prescribes, are read
// here at once to the same value; anything else goes through the recognition.
template <typename Char> double AmountOf(TView<Char> s, bool utf8) {
    // Room for a sign, 11 whole digits, a point and 8 fraction digits: 21 characters. Example:
    // "-1234.50" is copied as it stands and read as -1234.5; "+12" is copied as "12".
    std::array<char, 24> digits{};
    std::size_t n = 0;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == Char('+') || s[i] == Char('-'))) {
        if (s[i] == Char('-'))
            digits[n++] = '-';
        ++i;
    }
    // Fewer than 12 whole digits: far below the recognition's upper bound.
    std::size_t whole = 0;
    // The count stops at 11 digits; a 12th digit leaves i short of the end, so the recognition
    // takes such a text.
    while (i < s.size() && Unit(s[i]) >= '0' && Unit(s[i]) <= '9' && whole < 11) {
        digits[n++] = static_cast<char>(s[i++]);
        ++whole;
    }
    bool plain = whole > 0;
    if (plain && i < s.size() && s[i] == Char('.')) {
        digits[n++] = '.';
        ++i;
        std::size_t fraction = 0;
        while (i < s.size() && Unit(s[i]) >= '0' && Unit(s[i]) <= '9' && fraction < 8) {
            digits[n++] = static_cast<char>(s[i++]);
            ++fraction;
        }
        // "12." has no fraction digits and is not plain.
        plain = fraction > 0;
    }
    // Text left over, such as the comma of "1,234.50", and texts that failed above, such as ".5",
    // go to ParseAmount instead.
    if (plain && i == s.size()) {
        double value = 0;
        // If from_chars fails, the text still goes to ParseAmount.
        if (std::from_chars(digits.data(), digits.data() + n, value).ec == std::errc())
            return value;
    }
    return ParseAmount(ToQString(s, utf8));
}

// Text from ToInt's point of view: blanks, a sign, digits and nothing else; 0 otherwise.
template <typename Char> int PieceToInt(TView<Char> s) {
    // Only spaces are skipped, not tabs. A sign alone, an empty text or any other character gives
    // 0. DateOf passes at most four units, so value stays far inside the int range.
    std::size_t i = 0;
    while (i < s.size() && s[i] == Char(' '))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == Char('-') || s[i] == Char('+'))) {
        negative = s[i] == Char('-');
        ++i;
    }
    if (i == s.size())
        return 0;
    int value = 0;
    for (; i < s.size(); ++i) {
        const unsigned u = Unit(s[i]);
        if (u < '0' || u > '9')
            return 0;
        value = value * 10 + static_cast<int>(u - '0');
    }
    return negative ? -value : value;
}

// Reads the digits as YYYYMMDDHHMMSS, with an optional fraction of a second and a zone in
// brackets; the zone part is cut off and not applied. Returns a day number plus the time as a
// fraction of a day, or 0 for text that gives no valid date and time.
template <typename Char> TDateTime DateOf(TView<Char> s) {
    if (const auto bracket = s.find(Char('[')); bracket != TView<Char>::npos)
        s = s.substr(0, bracket);
    double msec = 0;
    if (const auto dot = s.find(Char('.')); dot != TView<Char>::npos) {
        const TView<Char> tail = s.substr(dot);
        s = s.substr(0, dot);
        // The fraction of a second, read in the user's number format; the usual ".000" is no
        // time in any format, so it skips the recognition.
        if (tail.find_first_not_of(Char('0'), 1) != TView<Char>::npos) {
            QVarLengthArray<char16_t, 32> units;
            for (const Char c : tail)
                units.append(Unit(c) < 0x80 ? char16_t(Unit(c)) : char16_t(0xFFFD));
            double fraction = 0;
            if (TryStrToFloat(QStringView(units.data(), units.size()), fraction))
                msec = std::trunc(fraction * 1000);
        }
    }
    const auto piece = [s](std::size_t from, std::size_t length) {
        // A piece that starts past the end reads as 0, so eight digits alone give midnight; four
        // digits alone give month 0, which QDate rejects.
        return from < s.size() ? PieceToInt(s.substr(from, length)) : 0;
    };
    const int year = piece(0, 4);
    const int month = piece(4, 2);
    const int day = piece(6, 2);
    const int hour = piece(8, 2);
    const int minute = piece(10, 2);
    const int second = piece(12, 2);
    // The negated test also rejects a NaN msec; a fraction that reads as one second or more gives
    // 0 as well.
    if (year < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || !(msec >= 0 && msec <= 999))
        return 0;
    const QDate date(year, month, day);
    if (!date.isValid())
        return 0;
    // Example: 18:00:00 is 64800 seconds, which adds 0.75 to the day number.
    const double seconds = hour * 3600.0 + minute * 60.0 + second + msec / 1000.0;
    return DateToDayNumber(date) + seconds / 86400.0;
}

void DecodeEntities(QString& text) {
    // Only "&amp;" is decoded, in any letter case; other entities stay as written. The contains
    // test spares the replace on text without "&".
    if (text.contains(u'&'))
        text.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"), Qt::CaseInsensitive);
}

// Marks a parser busy for one run: a callback that started another run on the same parser would
// pull the accounts from under the first.
class TBusy {
public:
    // Remembers whether the flag was already set, then sets it.
    explicit TBusy(bool& flag) : FFlag(flag), FWasBusy(flag) { FFlag = true; }
    // Only the guard that set the flag clears it, so a nested guard leaves the outer run marked
    // busy.
    ~TBusy() {
        if (!FWasBusy)
            FFlag = false;
    }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
    bool WasBusy() const { return FWasBusy; }

private:
    bool& FFlag;
    bool FWasBusy;
};

} // namespace

// --- One parse run over the raw text, never copied: tokens are views into it.

template <typename Char> class TOFXParser::TRun {
public:
    // Keeps references to the owner, file name and callbacks, so it must not outlive the call that
    // built it.
    TRun(TOFXParser& owner, TView<Char> text, bool utf8, const QString& filename,
         const TLoadCallback& load, const TImportItemCallback& view)
        : FOwner(owner), FText(text), FUtf8(utf8), FFileName(filename), FLoad(load), FView(view) {}

    int Run();

private:
    // A collected text: a view into the statement, or into its own copy when it was rebuilt
    // from several lines.
    struct TField {
        // Own is needed because a rebuilt value lives in FValueJoin, which the next NextValue
        // overwrites. An empty View means the field was absent from the transaction.
        TView<Char> View;
        std::basic_string<Char> Own;
        void Set(TView<Char> value, bool rebuilt) {
            if (rebuilt) {
                Own.assign(value);
                View = Own;
            } else {
                View = value;
            }
        }
    };

    // No callback means carry on; a callback that returns false asks the run to stop.
    bool Progress(int mode, int value) const { return !FLoad || FLoad(mode, value); }
    QString String(TView<Char> s) const { return ToQString(s, FUtf8); }
    // For fields of a few recurring values (type, currency): one shared string per value.
    QString SharedString(TView<Char> s) {
        // A linear search over at most kMaxShared entries; past that, texts are converted each
        // time and not kept. The returned copies share one buffer through Qt's implicit sharing.
        for (const auto& [key, text] : FShared) {
            if (key == s)
                return text;
        }
        QString text = String(s);
        if (FShared.size() < kMaxShared)
            FShared.emplace_back(std::basic_string<Char>(s), text);
        return text;
    }
    static constexpr std::size_t kMaxShared = 32;

    bool FindStart();
    qsizetype Find(Char c, qsizetype from) const {
        return FindUnit(FText.data(), static_cast<qsizetype>(FText.size()), from, c);
    }
    bool NextTag(TTagInfo& tag);
    TView<Char> NextValue(bool& rebuilt);

    // HandleOnce is true when the tag is to be handled again.
    void Handle(const TTagInfo& tag, TView<Char> value, bool rebuilt);
    bool HandleOnce(const TTagInfo& tag, TView<Char> value, bool rebuilt);
    void HandleSecurity(const TTagInfo& tag, TView<Char> value);
    void HandleAccountField(const TTagInfo& tag, TView<Char> value);
    void RecordSecurity();
    void OpenStatement(ETag kind);
    void CloseStatement();
    void DropCurrentAccount();
    void TransferTo(TView<Char> id);
    void OpenTransaction(const QString& action);
    void RecordTransaction();
    void Deliver();

    TOFXParser& FOwner;
    const TView<Char> FText;
    const bool FUtf8;
    const QString& FFileName;
    const TLoadCallback& FLoad;
    const TImportItemCallback& FView;

    // Index of the next unit to scan; NextTag and NextValue advance it in turn.
    qsizetype FPos = 0;
    std::vector<std::pair<std::basic_string<Char>, QString>> FShared;
    // Buffers for tags and values rebuilt across lines, reused from token to token.
    std::basic_string<Char> FTagJoin;
    std::basic_string<Char> FValueJoin;

    // Set between SECLIST and /SECLIST; security fields are collected only then.
    bool FInSeclist = false;
    TSecurity FSecurity;
    // Set by a statement aggregate or BANKTRANLIST until a closing statement tag; outside it, only
    // statement and security tags have an effect.
    bool FInStatement = false;
    bool FInTransaction = false;
    // Set inside LEDGERBAL or AVAILBAL; BALAMT counts only then.
    bool FInLedgerBalance = false;
    // Set inside CCACCTTO, where ACCTID names a transfer account.
    bool FInTransferTo = false;
    // Points into FOwner.FAccounts; each account sits behind a unique_ptr, so it keeps its address
    // as the vector grows, and the pointer stays valid until that account is erased.
    TParsedAccount* FCurrent = nullptr;
    std::array<TField, fFieldCount> FFields;
    QString FAction;
    // Transactions recorded so far, which is also the row of the latest one.
    int FCount = 0;
    // Set when a progress callback asks to stop.
    bool FStopped = false;
    // Set once the cap on transactions is reached.
    bool FTooLarge = false;
};

template <typename Char> int TOFXParser::TRun<Char>::Run() {
    // Results of any earlier run on this parser are dropped first.
    FOwner.FAccounts.clear();
    FOwner.FStatus = TOFXStatus::Ok;
    Progress(lmStart, 0);

    if (!FindStart()) {
        FOwner.FStatus = TOFXStatus::NotOFX;
    } else {
        TTagInfo tag;
        while (NextTag(tag)) {
            bool rebuilt = false;
            const TView<Char> value = NextValue(rebuilt);
            // Progress is reported with the count before each tag is handled. A stop keeps what
            // was recorded so far; Deliver still hands it on before the status becomes Cancelled.
            if (!Progress(lmProgress, FCount)) {
                FStopped = true;
                break;
            }
            Handle(tag, value, rebuilt);
            if (FTooLarge)
                break;
        }
    }

    if (FTooLarge) {
        // Part of a statement would pass for the whole of it: deliver none.
        FOwner.FAccounts.clear();
        FOwner.FStatus = TOFXStatus::TooLarge;
        FCount = 0;
    } else {
        Deliver();
        if (FStopped)
            FOwner.FStatus = TOFXStatus::Cancelled;
    }
    // In every outcome, accounts left without transactions are removed, so an empty statement
    // yields no account.
    std::erase_if(FOwner.FAccounts, [](const auto& a) { return !a->HasTransactions(); });
    Progress(lmFinished, 0);
    // The number of transactions recorded, or 0 when the text was too large.
    return FCount;
}

// Case-sensitive. "<OFXHEADER>" is passed over, since the unit after "<OFX" is not ">". Example:
// "<OFX>" at index 10 sets FPos to 15, just past it.
template <typename Char> bool TOFXParser::TRun<Char>::FindStart() {
    // The first line with <OFX> or <OFC>; only what follows the tag counts.
    static constexpr Char kOpen[] = {Char('<'), Char('O'), Char('F')};
    const TView<Char> open(kOpen, 3);
    for (std::size_t at = FText.find(open); at != TView<Char>::npos;
         at = FText.find(open, at + 1)) {
        // at + 4 < size keeps both reads inside the text.
        if (at + 4 < FText.size() && (FText[at + 3] == Char('X') || FText[at + 3] == Char('C')) &&
            FText[at + 4] == Char('>')) {
            FPos = static_cast<qsizetype>(at + 5);
            return true;
        }
    }
    return false;
}

template <typename Char> bool TOFXParser::TRun<Char>::NextTag(TTagInfo& tag) {
    const qsizetype lt = Find(Char('<'), FPos);
    if (lt < 0) {
        FPos = static_cast<qsizetype>(FText.size());
        return false;
    }
    // Example: scanning from "a>b<TAG>", the ">" at index 1 comes before the "<" at 3 and is
    // passed over; the tag is "<TAG>".
    qsizetype gt = Find(Char('>'), FPos);
    while (gt >= 0 && gt < lt) {
        FPos = gt + 1; // a stray ">" goes with what precedes it
        gt = Find(Char('>'), FPos);
    }
    // Without a ">", the tag runs to the end of the text.
    const qsizetype end = gt >= 0 ? gt + 1 : static_cast<qsizetype>(FText.size());
    TView<Char> raw =
        FText.substr(static_cast<std::size_t>(lt), static_cast<std::size_t>(end - lt));
    if (gt < 0)
        raw = TrimRight(raw); // the text's end, where its last line was trimmed
    // A tag split over lines is rebuilt: "<ME\nMO>" becomes "<MEMO>". FTagJoin can be reused
    // because TTagInfo keeps no view into it.
    if (HasLineBreak(raw)) {
        JoinLines(raw, FTagJoin);
        raw = FTagJoin;
    }
    tag = ClassifyTag(raw, FUtf8);
    // FPos moves past the ">", so NextValue starts right after the tag.
    FPos = end;
    return true;
}

template <typename Char> TView<Char> TOFXParser::TRun<Char>::NextValue(bool& rebuilt) {
    // The value is the text up to the next "<" or the end: "<STMTTRN>" followed by another tag
    // gets an empty value, and a closing tag gets whatever text follows it.
    const qsizetype lt = Find(Char('<'), FPos);
    const qsizetype end = lt >= 0 ? lt : static_cast<qsizetype>(FText.size());
    TView<Char> value =
        Trim(FText.substr(static_cast<std::size_t>(FPos), static_cast<std::size_t>(end - FPos)));
    // FPos stops on the "<", so the next NextTag finds it at once.
    FPos = end;
    rebuilt = HasLineBreak(value);
    if (rebuilt) {
        // A value that continues on the next line is joined to it without a blank.
        JoinLines(value, FValueJoin);
        // Example: "Coffee\n shop" becomes "Coffeeshop".
        value = Trim(TView<Char>(FValueJoin));
    }
    return value;
}

// Example: "<STMTTRN>" while a transaction is open records that transaction and returns true; the
// second pass opens the new one.
template <typename Char>
void TOFXParser::TRun<Char>::Handle(const TTagInfo& tag, TView<Char> value, bool rebuilt) {
    // A tag is handled again at most once: the first pass closes what the tag reopens.
    for (int pass = 0; pass < 2 && HandleOnce(tag, value, rebuilt); ++pass) {
    }
}

template <typename Char>
bool TOFXParser::TRun<Char>::HandleOnce(const TTagInfo& tag, TView<Char> value, bool rebuilt) {
    // Security tags are looked at for every tag, inside statements or not.
    HandleSecurity(tag, value);

    // CloseStatement leaves FCurrent set, so an account it left empty is dropped at the next tag
    // outside a statement; one with transactions stays. Example: STMTRS inside an open statement
    // closes it and returns true, and the second pass drops the empty account before opening a new
    // one.
    if (!FInStatement && FCurrent && !FCurrent->HasTransactions())
        DropCurrentAccount();

    switch (tag.Id) {
    case ETag::Stmtrs:
    case ETag::Ccstmtrs:
    case ETag::Invstmtrs:
        if (FInStatement) {
            CloseStatement();
            return true;
        }
        OpenStatement(tag.Id);
        return false;
    case ETag::Banktranlist:
        // BANKTRANLIST with no statement aggregate before it opens a checking-account statement.
        if (!FInStatement)
            OpenStatement(tag.Id);
        return false;
    case ETag::StmtrsEnd:
    case ETag::CcstmtrsEnd:
    case ETag::InvstmtrsEnd:
        // A stray closing tag outside a statement is ignored.
        if (FInStatement)
            CloseStatement();
        return false;
    default:
        break;
    }
    // Outside a statement, every tag but those above and the security tags is ignored.
    if (!FInStatement)
        return false;

    HandleAccountField(tag, value);

    // An opening tag while a transaction is open records that transaction and asks for a second
    // pass, which opens the new one.
    if (tag.Id == ETag::Stmttrn || tag.InvestmentOpen) {
        if (FInTransaction) {
            RecordTransaction();
            return true;
        }
        OpenTransaction(tag.InvestmentAction);
        return false;
    }
    if (tag.Id == ETag::StmttrnEnd || tag.InvestmentClose) {
        // A closing tag with no open transaction does nothing.
        if (FInTransaction)
            RecordTransaction();
        return false;
    }
    if (FInTransaction) {
        // A repeated field tag overwrites the earlier value; tags without a field are ignored.
        if (const auto field = FieldOf(tag.Id))
            FFields[*field].Set(value, rebuilt);
    }
    return false;
}

template <typename Char>
void TOFXParser::TRun<Char>::HandleSecurity(const TTagInfo& tag, TView<Char> value) {
    // Security fields are read only between SECLIST and /SECLIST; UNIQUEID and UNIQUEIDTYPE
    // outside it count only as transaction fields.
    switch (tag.Id) {
    case ETag::Seclist:
        FInSeclist = true;
        // Starting a list discards any security still half collected.
        FSecurity = {};
        break;
    case ETag::UniqueId:
        if (FInSeclist)
            FSecurity.ID = String(value);
        break;
    case ETag::UniqueIdType:
        if (FInSeclist)
            FSecurity.TypeID = String(value);
        break;
    case ETag::SecName:
        if (FInSeclist)
            FSecurity.Name = String(value);
        break;
    case ETag::Ticker:
        if (FInSeclist)
            FSecurity.Ticker = String(value);
        break;
    case ETag::SecinfoEnd:
        // Each /SECINFO records the security collected so far and starts a fresh one.
        if (FInSeclist)
            RecordSecurity();
        break;
    case ETag::SeclistEnd:
        // /SECLIST records any security still pending before the list ends.
        if (FInSeclist)
            RecordSecurity();
        FInSeclist = false;
        break;
    default:
        break;
    }
}

template <typename Char> void TOFXParser::TRun<Char>::RecordSecurity() {
    // A security without an ID is dropped. The security is held by TSecurities, not by this run.
    if (!FSecurity.ID.isEmpty())
        TSecurities::AddById(FSecurity);
    FSecurity = {};
}

template <typename Char>
void TOFXParser::TRun<Char>::HandleAccountField(const TTagInfo& tag, TView<Char> value) {
    // ACCTID inside CCACCTTO goes to TransferTo even within a transaction, since this switch comes
    // before the transaction test below.
    switch (tag.Id) {
    case ETag::CcAcctTo:
        FInTransferTo = true;
        return;
    case ETag::CcAcctToEnd:
        FInTransferTo = false;
        return;
    case ETag::AcctId:
        if (FInTransferTo) {
            TransferTo(value);
            return;
        }
        break;
    default:
        break;
    }
    // Inside a transaction the account aggregates name the other side of a transfer
    // (BANKACCTTO): they must not overwrite the statement's own account.
    if (FInTransaction || !FCurrent)
        return;

    TParsedAccount& account = *FCurrent;
    switch (tag.Id) {
    case ETag::AcctId:
        account.AccountID = String(value);
        break;
    case ETag::BankId:
        account.BankID = String(value);
        break;
    case ETag::BranchId:
        account.BranchID = String(value);
        break;
    case ETag::IntuBid:
        account.IntuBID = String(value);
        break;
    case ETag::Org:
        account.FinancialOrganization = String(value);
        break;
    case ETag::Fid:
        account.FinancialOrganizationID = String(value);
        break;
    case ETag::AcctType:
        // The file name that OpenStatement gave as the account name is cleared once the type is
        // known.
        account.AccountName.clear();
        account.AccountRawType = String(value);
        account.AccountType = TParsedAccount::GetAccountType(account.AccountRawType);
        break;
    case ETag::CurDef:
        account.Currency = String(value);
        break;
    case ETag::LedgerBal:
    case ETag::AvailBal:
        // Both balances share one flag, so a BALAMT under AVAILBAL after LEDGERBAL replaces the
        // ledger figure.
        FInLedgerBalance = true;
        break;
    case ETag::LedgerBalEnd:
    case ETag::AvailBalEnd:
        FInLedgerBalance = false;
        break;
    case ETag::BalAmt:
        if (FInLedgerBalance) {
            QString balance = String(value);
            const QChar separator = UserDecimalSeparator();
            // Only the first "." is swapped for the user's decimal separator, so RawBalance reads
            // in the user's number format: "1234.56" becomes "1234,56" where that separator is a
            // comma.
            if (separator != u'.') {
                if (const qsizetype dot = balance.indexOf(u'.'); dot >= 0)
                    balance[dot] = separator;
            }
            account.RawBalance = balance;
        }
        break;
    default:
        break;
    }
}

template <typename Char> void TOFXParser::TRun<Char>::OpenStatement(ETag kind) {
    // The account is named after the file until an ACCTTYPE clears the name; STMTRS and
    // BANKTRANLIST both get the checking type.
    auto account = std::make_unique<TParsedAccount>(FFileName);
    account->AccountName = FFileName;
    switch (kind) {
    case ETag::Ccstmtrs:
        account->AccountType = atCreditCard;
        account->AccountRawType = QStringLiteral("CREDITCARD");
        break;
    case ETag::Invstmtrs:
        account->AccountType = atInvestment;
        account->AccountRawType = QStringLiteral("INVESTMENT");
        break;
    default:
        account->AccountType = atChequing;
        account->AccountRawType = QStringLiteral("CHECKING");
        break;
    }
    FCurrent = account.get();
    FOwner.FAccounts.push_back(std::move(account));
    FInStatement = true;
    // Balance and transfer flags from an earlier statement do not carry over.
    FInLedgerBalance = false;
    FInTransferTo = false;
}

template <typename Char> void TOFXParser::TRun<Char>::CloseStatement() {
    // A transaction still open when its statement ends is recorded, not lost.
    if (FInTransaction)
        RecordTransaction();
    // FCurrent stays set: HandleOnce drops the account at the next tag if it got no transactions.
    FInStatement = false;
    FInLedgerBalance = false;
    FInTransferTo = false;
}

template <typename Char> void TOFXParser::TRun<Char>::DropCurrentAccount() {
    auto& accounts = FOwner.FAccounts;
    // The current account is nearly always the last one opened.
    for (auto it = accounts.end(); it != accounts.begin();) {
        --it;
        if (it->get() == FCurrent) {
            // Erasing destroys the account, which is why FCurrent is cleared just after.
            accounts.erase(it);
            break;
        }
    }
    FCurrent = nullptr;
}

template <typename Char> void TOFXParser::TRun<Char>::TransferTo(TView<Char> value) {
    if (!FCurrent)
        return;
    const QString id = String(value);
    // The first ACCTID under CCACCTTO becomes the current account's sub-account.
    if (FCurrent->SubAccountID.isEmpty()) {
        FCurrent->SubAccountID = id;
        return;
    }
    // The same ID again changes nothing.
    if (FCurrent->SubAccountID == id)
        return;
    // A different ID starts a sibling account with the same identity fields and that sub-account,
    // and later transactions go there; the organization fields and the balance are not copied.
    const TParsedAccount& from = *FCurrent;
    auto account = std::make_unique<TParsedAccount>(FFileName);
    account->AccountID = from.AccountID;
    account->AccountName = from.AccountName;
    account->AccountRawType = from.AccountRawType;
    account->AccountType = from.AccountType;
    account->Currency = from.Currency;
    account->BankID = from.BankID;
    account->BranchID = from.BranchID;
    account->IntuBID = from.IntuBID;
    account->SubAccountID = id;
    FCurrent = account.get();
    FOwner.FAccounts.push_back(std::move(account));
}

template <typename Char> void TOFXParser::TRun<Char>::OpenTransaction(const QString& action) {
    // Only the views are cleared: an empty View marks a field absent, and Own keeps its buffer for
    // reuse.
    for (TField& field : FFields)
        field.View = {};
    // FAction is empty for STMTTRN, whose tag info carries no investment action.
    FAction = action;
    FInTransaction = true;
}

template <typename Char> void TOFXParser::TRun<Char>::RecordTransaction() {
    // Cleared first, so the transaction is closed even when the cap rejects it.
    FInTransaction = false;
    // Example: with FMaxTransactions at 1000, the 1001st transaction finds FCount at 1000 and sets
    // FTooLarge; Run then stops and discards every account.
    if (FCount >= FOwner.FMaxTransactions) {
        FTooLarge = true;
        return;
    }
    const auto has = [this](EField field) { return !FFields[field].View.empty(); };
    const auto text = [this](EField field) { return FFields[field].View; };
    auto t = TParsedTransaction::Create();

    std::optional<EField> dateField;
    // The first of posted, user, settle and trade dates present is the transaction's date; with
    // none of them, the date is 0.
    for (const EField field : {fDtPosted, fDtUser, fDtSettle, fDtTrade}) {
        if (has(field)) {
            dateField = field;
            break;
        }
    }
    const TDateTime date = dateField ? DateOf(text(*dateField)) : 0;
    t->SetDate(date);
    // An absent date falls back to the main one, and the field chosen as main is not read twice.
    // Example: with only DTUSER present, it is the date, and settle and trade dates take the same
    // value.
    const auto dateOr = [&](EField field) {
        return !has(field) ? date : field == dateField ? date : DateOf(text(field));
    };
    t->SetInitiatedDate(dateOr(fDtUser));
    t->SetSettleDate(dateOr(fDtSettle));
    t->SetTradeDate(dateOr(fDtTrade));

    if (has(fAmount))
        t->SetAmount(AmountOf(text(fAmount), FUtf8));
    if (has(fCurSym))
        t->SetCurrency(SharedString(text(fCurSym)));
    if (has(fCurRate)) {
        // A rate of zero or less, as AmountOf reads it, is not set.
        if (const double rate = AmountOf(text(fCurRate), FUtf8); rate > 0)
            t->SetRate(rate);
    }
    // Memo and name keep their entity-decoded text as both raw and display value; Deliver later
    // calls EnhanceMemo on each transaction.
    if (has(fMemo)) {
        QString memo = String(text(fMemo));
        DecodeEntities(memo);
        t->SetRawMemo(memo);
        t->SetMemo(memo);
    }
    if (has(fName)) {
        QString name = String(text(fName));
        DecodeEntities(name);
        t->SetRawName(name);
        t->SetPayee(name);
    }
    if (has(fCheckNum))
        t->SetCheckNum(String(text(fCheckNum)));
    if (has(fRefNum))
        t->SetReference2(String(text(fRefNum)));
    // FITID becomes the reference and REFNUM the second reference.
    if (has(fFitId))
        t->SetReference(String(text(fFitId)));
    if (!FAction.isEmpty())
        t->SetInvestmentAction(FAction);
    if (has(fTrnType))
        t->SetTransType(SharedString(text(fTrnType)));

    if (has(fUniqueId)) {
        t->SetSecurityID(String(text(fUniqueId)));
        // The type is set with the ID even when UNIQUEIDTYPE is absent, as an empty text.
        t->SetSecurityType(String(text(fUniqueIdType)));
    }
    // Sets a number through the given member-function pointer, and only when the field is present.
    const auto number = [&](EField field, void (TParsedTransaction::*set)(double)) {
        if (has(field))
            (t.get()->*set)(AmountOf(text(field), FUtf8));
    };
    number(fUnitPrice, &TParsedTransaction::SetPrice);
    number(fCommission, &TParsedTransaction::SetCommission);
    number(fUnits, &TParsedTransaction::SetQuantity);
    number(fFees, &TParsedTransaction::SetFees);
    number(fMarkup, &TParsedTransaction::SetMarkup);
    if (has(fOptSellType))
        t->SetOptionSellType(String(text(fOptSellType)));
    if (has(fOptBuyType))
        t->SetOptionBuyType(String(text(fOptBuyType)));

    // Rows count from 1 in the order of recording, across all accounts of the run.
    ++FCount;
    t->SetRow(FCount);
    // With no current account, a checking account is opened to hold the transaction.
    if (!FCurrent)
        OpenStatement(ETag::Stmtrs);
    FCurrent->AddTransaction(std::move(t));
}

template <typename Char> void TOFXParser::TRun<Char>::Deliver() {
    // Each account gets its balance applied, then each of its transactions is completed and handed
    // to FView.
    for (const auto& account : FOwner.FAccounts) {
        const auto& list = account->Transactions();
        // With fewer than two transactions the order cannot be told, so both flags go in as false.
        if (list.size() < 2) {
            account->ApplyBalance(false, false);
        } else {
            // Newest first when the first transaction's date is later than the last one's; equal
            // dates count as oldest first.
            const bool newestFirst = list.front()->Date() > list.back()->Date();
            account->ApplyBalance(newestFirst, newestFirst);
        }
        // By index: a receiver that takes a line out of its account must not upset the walk.
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Holding its own shared pointer keeps the transaction alive through the callback,
            // even if the receiver removes it from the list.
            const std::shared_ptr<TParsedTransaction> t = list[i];
            t->EnhanceMemo();
            if (!t->SecurityID().isEmpty()) {
                // The name and ticker come from the securities collected under SECLIST, found by
                // type and ID.
                if (const TSecurity* s =
                        TSecurities::FindById(t->SecurityType(), t->SecurityID())) {
                    t->SetSecurityName(s->Name);
                    t->SetTicker(s->Ticker);
                }
            }
            if (FView)
                FView(t);
            // Progress here counts from 0 within each account. A stop returns at once, leaving the
            // rest undelivered, and Run then marks the status Cancelled.
            if (!Progress(lmProgress, static_cast<int>(i))) {
                FStopped = true;
                return;
            }
        }
    }
}

// --- TOFXParser

template <typename Char>
int TOFXParser::RunOn(const Char* data, qsizetype size, bool utf8, const QString& filename,
                      const TLoadCallback& LoadCallback, const TImportItemCallback& ViewCallback) {
    // A parser already running, for instance one called again from a callback, returns 0 without
    // touching FAccounts or FStatus.
    TBusy busy(FBusy);
    if (busy.WasBusy())
        return 0;
    // Char is char for byte input and char16_t for QString input.
    TRun<Char> run(*this, TView<Char>(data, static_cast<std::size_t>(size)), utf8, filename,
                   LoadCallback, ViewCallback);
    return run.Run();
}

// Guarded like RunOn. Start and finish are still reported, so a progress display sees a whole run.
int TOFXParser::Fail(TOFXStatus status, const TLoadCallback& LoadCallback) {
    TBusy busy(FBusy);
    if (busy.WasBusy())
        return 0;
    FAccounts.clear();
    FStatus = status;
    if (LoadCallback) {
        LoadCallback(lmStart, 0);
        LoadCallback(lmFinished, 0);
    }
    return 0;
}

int TOFXParser::ParseStrings(const QStringList& list, const QString& filename,
                             const TLoadCallback& LoadCallback,
                             const TImportItemCallback& ViewCallback) {
    // Lines are joined with LF; an empty list gives empty text and the status NotOFX.
    const QString text = list.join(u'\n');
    return ParseText(text, filename, LoadCallback, ViewCallback);
}

int TOFXParser::ParseText(QStringView text, const QString& filename,
                          const TLoadCallback& LoadCallback,
                          const TImportItemCallback& ViewCallback) {
    // QString holds UTF-16, so the run works on 16-bit units; the UTF-8 flag plays no part there.
    return RunOn(text.utf16(), text.size(), false, filename, LoadCallback, ViewCallback);
}

int TOFXParser::ParseBytes(const QByteArray& bytes, const QString& filename,
                           const TLoadCallback& LoadCallback,
                           const TImportItemCallback& ViewCallback) {
    // Data over the limit is refused before any decoding.
    if (bytes.size() > kMaxStatementBytes)
        return Fail(TOFXStatus::TooLarge, LoadCallback);
    // When Qt recognises an encoding from the start of the data, UTF-8 is parsed in place past its
    // three-byte mark, and any other encoding is decoded to UTF-16 and parsed as text.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        if (*bom == QStringConverter::Utf8)
            return RunOn(bytes.constData() + 3, bytes.size() - 3, true, filename, LoadCallback,
                         ViewCallback);
        QStringDecoder decoder(*bom);
        const QString text = decoder(bytes);
        return ParseText(text, filename, LoadCallback, ViewCallback);
    }
    // Otherwise the bytes are UTF-8 if they pass the strict check, Windows-1252 if not.
    const bool utf8 = IsValidUtf8(bytes.constData(), bytes.size());
    return RunOn(bytes.constData(), bytes.size(), utf8, filename, LoadCallback, ViewCallback);
}

int TOFXParser::ParseStream(QIODevice& device, const QString& filename,
                            const TLoadCallback& LoadCallback,
                            const TImportItemCallback& ViewCallback) {
    // A device that is not readable fails before any read.
    if (!device.isReadable())
        return Fail(TOFXStatus::Unreadable, LoadCallback);
    // One byte more than allowed tells a statement at the limit from one beyond it. A file of
    // known size is read straight into one buffer; the chunks after it catch what a
    // size does not tell (a growing file, a pipe). A chunk is read with read(n), never one
    // read of the whole limit: that would reserve it up front for every statement.
    QByteArray bytes;
    if (!device.isSequential()) {
        // Example: a 300 MiB file asks for 256 MiB + 1 bytes, the loop below does not run, and
        // ParseBytes refuses the data as too large.
        const qint64 size = std::min<qint64>(device.size(), kMaxStatementBytes + 1);
        bytes.resize(size);
        // read returns -1 on failure; clamping to 0 leaves an empty buffer, and the buffer shrinks
        // to what was actually read.
        bytes.resize(std::max<qint64>(device.read(bytes.data(), size), 0));
    }
    // Reads up to 1 MiB at a time until a read comes back empty or the data passes the limit.
    while (bytes.size() <= kMaxStatementBytes) {
        const QByteArray chunk =
            device.read(std::min<qint64>(1 << 20, kMaxStatementBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes.append(chunk);
    }
    // A file error after reading discards everything read.
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && file->error() != QFile::NoError)
        return Fail(TOFXStatus::Unreadable, LoadCallback);
    return ParseBytes(bytes, filename, LoadCallback, ViewCallback);
}

int TOFXParser::ParseFile(const QString& filename, const TLoadCallback& LoadCallback,
                          const TImportItemCallback& ViewCallback) {
    QFile file(filename);
    // A file that cannot be opened reports Unreadable through Fail, with the usual start and
    // finish callbacks.
    if (!file.open(QIODevice::ReadOnly))
        return Fail(TOFXStatus::Unreadable, LoadCallback);
    return ParseStream(file, filename, LoadCallback, ViewCallback);
}

TDateTime TOFXParser::OFXStrToDate(QStringView s) {
    // Reads the date as statement text is read; 0 when the text gives no valid date and time.
    return DateOf(TView<char16_t>(s.utf16(), static_cast<std::size_t>(s.size())));
}

QString TOFXParser::DecodeOFXText(QStringView s) {
    // Only "&amp;" is decoded.
    QString text = s.toString();
    DecodeEntities(text);
    return text;
}

QString TOFXParser::DecodeStatementBytes(const QByteArray& bytes) {
    // Picks the encoding as ParseBytes does and returns the decoded text, with no size limit and
    // no parsing.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder(bytes);
    }
    const TView<char> view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return ToQString(view, IsValidUtf8(bytes.constData(), bytes.size()));
}

} // namespace quillory

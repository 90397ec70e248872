/*
 * Maps upper-case OFX tag names to Tag values through a fixed open-addressing table. It maps the
 * tags of collected transaction fields to Field by their position in the Tag enum, and tests
 * whether a name occurs in the investment aggregate list. A table of adjacent character pairs
 * rejects most names before any substring search. Both tables are function-local statics: each is
 * built on its first use and only read after that.
 */
#include "import/ofx_tags.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace quillory::ofx {

namespace {

// The known tag names (without brackets, upper case), in a small open-addressing table: tags
// are looked up once per token, which a general hash map makes needlessly slow.
class TagTable {
public:
    // Linear probing: each name goes into the first free slot at or after its hash, where a free
    // slot is one whose name is empty. The 52 names fit easily in 256 slots, so the probe always
    // finds one. Duplicate names are not checked; a second copy would sit in a later slot that
    // find never reaches.
    TagTable(std::initializer_list<std::pair<std::string_view, Tag>> tags) {
        for (const auto& [name, id] : tags) {
            std::size_t slot = hash(name);
            while (!m_slots[slot].name.empty())
                slot = (slot + 1) % kSlots;
            m_slots[slot] = {name, id};
        }
    }
    // Probes from the hash slot until it meets the name or a free slot. Since the table is never
    // full, the loop always ends, and a free slot means the name is absent.
    Tag find(std::string_view name) const {
        for (std::size_t slot = hash(name); !m_slots[slot].name.empty();
             slot = (slot + 1) % kSlots) {
            if (m_slots[slot].name == name)
                return m_slots[slot].id;
        }
        return Tag::Unknown;
    }

private:
    // The find loop ends only at a free slot, so kSlots must stay above the number of names.
    static constexpr std::size_t kSlots = 256; // well above the number of tags: short probes
    // Length and five letters tell the known tags apart nearly as well as a hash of every
    // letter, at a fraction of the cost; the equality test settles the rest.
    static std::size_t hash(std::string_view name) {
        // Multiplication binds tighter than ^, so the last term is (at(1)*101) ^ (at(n-2)*59). For
        // a one-letter name, n/2 and n-1 are both 0, so the same letter enters three times and the
        // pair term is 0.
        const std::size_t n = name.size();
        if (n == 0)
            return 0;
        const auto at = [name](std::size_t i) { return static_cast<unsigned char>(name[i]); };
        const std::size_t hash = (n * 37) ^ (at(0) * 11) ^ (at(n / 2) * 3) ^ (at(n - 1) * 7) ^
                                 (n > 1 ? at(1) * 101 ^ at(n - 2) * 59 : 0);
        return hash % kSlots;
    }
    struct Slot {
        std::string_view name;
        Tag id = Tag::Unknown;
    };
    std::array<Slot, kSlots> m_slots{};
};

// Closing tags are listed with their leading '/', and every name is in upper case. The table is
// built on the first call; callers must upper-case the name they look up.
const TagTable& knownTags() {
    static const TagTable tags = {{"SECLIST", Tag::Seclist},
                                  {"/SECLIST", Tag::SeclistEnd},
                                  {"/SECINFO", Tag::SecinfoEnd},
                                  {"SECNAME", Tag::SecName},
                                  {"TICKER", Tag::Ticker},
                                  {"STMTRS", Tag::Stmtrs},
                                  {"CCSTMTRS", Tag::Ccstmtrs},
                                  {"INVSTMTRS", Tag::Invstmtrs},
                                  {"BANKTRANLIST", Tag::Banktranlist},
                                  {"/STMTRS", Tag::StmtrsEnd},
                                  {"/CCSTMTRS", Tag::CcstmtrsEnd},
                                  {"/INVSTMTRS", Tag::InvstmtrsEnd},
                                  {"ACCTID", Tag::AcctId},
                                  {"BANKID", Tag::BankId},
                                  {"BRANCHID", Tag::BranchId},
                                  {"INTU.BID", Tag::IntuBid},
                                  {"ORG", Tag::Org},
                                  {"FID", Tag::Fid},
                                  {"ACCTTYPE", Tag::AcctType},
                                  {"CURDEF", Tag::CurDef},
                                  {"LEDGERBAL", Tag::LedgerBal},
                                  {"AVAILBAL", Tag::AvailBal},
                                  {"/LEDGERBAL", Tag::LedgerBalEnd},
                                  {"/AVAILBAL", Tag::AvailBalEnd},
                                  {"BALAMT", Tag::BalAmt},
                                  {"CCACCTTO", Tag::CcAcctTo},
                                  {"/CCACCTTO", Tag::CcAcctToEnd},
                                  {"STMTTRN", Tag::Stmttrn},
                                  {"/STMTTRN", Tag::StmttrnEnd},
                                  {"TRNTYPE", Tag::TrnType},
                                  {"DTPOSTED", Tag::DtPosted},
                                  {"DTUSER", Tag::DtUser},
                                  {"DTSETTLE", Tag::DtSettle},
                                  {"DTTRADE", Tag::DtTrade},
                                  {"TRNAMT", Tag::TrnAmt},
                                  {"TOTAL", Tag::Total},
                                  {"FITID", Tag::FitId},
                                  {"NAME", Tag::Name},
                                  {"MEMO", Tag::Memo},
                                  {"CHECKNUM", Tag::CheckNum},
                                  {"REFNUM", Tag::RefNum},
                                  {"CURRATE", Tag::CurRate},
                                  {"CURSYM", Tag::CurSym},
                                  {"UNIQUEID", Tag::UniqueId},
                                  {"UNIQUEIDTYPE", Tag::UniqueIdType},
                                  {"UNITS", Tag::Units},
                                  {"UNITPRICE", Tag::UnitPrice},
                                  {"MARKUP", Tag::Markup},
                                  {"COMMISSION", Tag::Commission},
                                  {"OPTSELLTYPE", Tag::OptSellType},
                                  {"OPTBUYTYPE", Tag::OptBuyType},
                                  {"FEES", Tag::Fees}};
    return tags;
}

// Which pairs of adjacent characters occur in the investment list: most tag names fail at their
// first pair, before any substring search.
class Bigrams {
public:
    // Every adjacent pair of the list text is marked, including pairs with a comma such as "T,".
    // The comma pairs are harmless because the substring search in isInvestmentName settles every
    // name that passes.
    Bigrams() {
        for (std::size_t i = 0; i + 1 < kInvestmentTags.size(); ++i)
            m_seen[index(kInvestmentTags[i], kInvestmentTags[i + 1])] = true;
    }
    // A name of one letter has no pairs and always passes, leaving the decision to the substring
    // search.
    bool mayOccur(std::string_view name) const {
        for (std::size_t i = 0; i + 1 < name.size(); ++i) {
            if (!m_seen[index(name[i], name[i + 1])])
                return false;
        }
        return true;
    }

private:
    // Only the low 7 bits of each byte count, so a non-ASCII byte shares an entry with an ASCII
    // one. That can only let a name through to the substring search, never reject a listed name.
    static std::size_t index(char a, char b) {
        return (static_cast<unsigned char>(a) & 0x7F) * 128u +
               (static_cast<unsigned char>(b) & 0x7F);
    }
    std::array<bool, 128 * 128> m_seen{};
};

} // namespace

// Any substring of the list matches, not only whole aggregate names: "SELLMF" matches, and so do
// "BUY" and "MF".
bool isInvestmentName(std::string_view name) {
    static const Bigrams bigrams;
    // The empty name would be a substring of anything.
    return !name.empty() && bigrams.mayOccur(name) &&
           kInvestmentTags.find(name) != std::string_view::npos;
}

// Relies on TrnType..Fees being declared in the same order as Field. For example, DtUser is
// TrnType+2 and becomes Field::DtUser (2), and TrnAmt at offset 5 becomes Field::Amount. Total
// lies after Fees, so it is tested first. Every tag outside that range yields nullopt.
std::optional<Field> fieldOf(Tag tag) {
    if (tag == Tag::Total)
        return Field::Amount;
    if (tag >= Tag::TrnType && tag <= Tag::Fees)
        return static_cast<Field>(static_cast<int>(tag) - static_cast<int>(Tag::TrnType));
    return std::nullopt;
}

// No case folding is done here; a lower-case name gives Tag::Unknown.
Tag findTag(std::string_view upperName) {
    return knownTags().find(upperName);
}

} // namespace quillory::ofx

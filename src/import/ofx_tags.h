#pragma once
// The OFX tags the reader knows: their names, the transaction fields they fill, and the names of
// the investment transaction aggregates.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillory::ofx {

// Investment transaction aggregates, matched as substrings of this text.
inline constexpr std::string_view kInvestmentTags =
    "BUYDEBT,BUYMF,BUYOPT,BUYOTHER,BUYSTOCK,CLOSUREOPT,INCOME,INVEXPENSE,JRNLFUND,JRNLSEC,"
    "MARGININTEREST,REINVEST,RETOFCAP,SELLDEBT,SELLMF,SELLOPT,SELLOTHER,SELLSTOCK,SPLIT,TRANSFER";
// A longer tag name cannot be a substring of the list, nor any tag we know.
inline constexpr std::size_t kMaxTagName = kInvestmentTags.size();

// The tags the reader acts on; any other tag is Unknown.
enum class Tag : std::uint8_t {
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
    // collected transaction fields, in the order of Field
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
    Total, // shares the amount field with TrnAmt
};

// The transaction fields a statement transaction collects, in the order of their tags.
enum class Field : std::uint8_t {
    TrnType,
    DtPosted,
    DtUser,
    DtSettle,
    DtTrade,
    Amount,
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
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Fees) + 1;

// The field a tag fills; TOTAL fills the amount, as TRNAMT does.
std::optional<Field> fieldOf(Tag tag);
// The tag of a name in upper case without its brackets ("/STMTTRN" for a closing tag).
Tag findTag(std::string_view upperName);
// Whether name occurs in the investment aggregate list.
bool isInvestmentName(std::string_view name);

} // namespace quillory::ofx

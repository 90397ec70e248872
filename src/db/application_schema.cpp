#include "db/application_schema.h"

namespace quillory {

TApplicationSchema::TApplicationSchema() {
    using enum TColumnType;

    TTableStructure categories{QStringLiteral("categories"), {}, {}};
    categories.AddField(QStringLiteral("catid"), ctAutoNumber);
    categories.AddField(QStringLiteral("name"), ctString, 31);
    categories.AddField(QStringLiteral("typeid"), ctByte);
    categories.AddField(QStringLiteral("color"), ctString, 31);
    categories.AddField(QStringLiteral("backcolor"), ctString, 31);
    categories.AddField(QStringLiteral("groupname"), ctString, 31);
    categories.AddIndex(QStringLiteral("groupname"), QStringLiteral("groupname"));
    AddTable(std::move(categories));

    TTableStructure schedule{QStringLiteral("schedule"), {}, {}};
    schedule.AddField(QStringLiteral("atid"), ctAutoNumber);
    schedule.AddField(QStringLiteral("tnext"), ctDateTime);
    schedule.AddField(QStringLiteral("tend"), ctDateTime);
    schedule.AddField(QStringLiteral("stype"), ctByte);
    schedule.AddField(QStringLiteral("inflow"), ctCurrency);
    schedule.AddField(QStringLiteral("outflow"), ctCurrency);
    schedule.AddField(QStringLiteral("catid"), ctLongInteger);
    schedule.AddField(QStringLiteral("typeid"), ctByte);
    schedule.AddField(QStringLiteral("notes"), ctString, 200);
    schedule.AddField(QStringLiteral("hold"), ctByte);
    AddTable(std::move(schedule));

    TTableStructure transactions{QStringLiteral("transactions"), {}, {}};
    transactions.AddField(QStringLiteral("tid"), ctAutoNumber);
    transactions.AddField(QStringLiteral("tdate"), ctDateTime);
    transactions.AddField(QStringLiteral("inflow"), ctCurrency);
    transactions.AddField(QStringLiteral("outflow"), ctCurrency);
    transactions.AddField(QStringLiteral("catid"), ctLongInteger);
    transactions.AddField(QStringLiteral("typeid"), ctByte);
    transactions.AddField(QStringLiteral("atid"), ctLongInteger);
    transactions.AddField(QStringLiteral("notes"), ctString, 200);
    transactions.AddField(QStringLiteral("reference"), ctString, 63);
    transactions.AddField(QStringLiteral("account"), ctString, 24);
    transactions.AddField(QStringLiteral("stamp"), ctDateTime);
    for (const char* column : {"tdate", "catid", "typeid", "atid", "reference", "stamp"})
        transactions.AddIndex(QString::fromLatin1(column), QString::fromLatin1(column));
    AddTable(std::move(transactions));

    TTableStructure catimle{QStringLiteral("catimle"), {}, {}};
    catimle.AddField(QStringLiteral("cilid"), ctAutoNumber);
    catimle.AddField(QStringLiteral("patterntype"), ctByte);
    catimle.AddField(QStringLiteral("pattern"), ctString, 200);
    catimle.AddField(QStringLiteral("catid"), ctLongInteger);
    catimle.AddField(QStringLiteral("vorder"), ctLongInteger);
    AddTable(std::move(catimle));
}

} // namespace quillory

#include "db/application_schema.h"

namespace quillory {

ApplicationSchema::ApplicationSchema() {
    using enum ColumnType;

    TableStructure categories{QStringLiteral("categories"), {}, {}};
    categories.addField(QStringLiteral("catid"), AutoNumber);
    categories.addField(QStringLiteral("name"), String, 31);
    categories.addField(QStringLiteral("typeid"), Byte);
    categories.addField(QStringLiteral("color"), String, 31);
    categories.addField(QStringLiteral("backcolor"), String, 31);
    categories.addField(QStringLiteral("groupname"), String, 31);
    categories.addIndex(QStringLiteral("groupname"), QStringLiteral("groupname"));
    addTable(std::move(categories));

    TableStructure schedule{QStringLiteral("schedule"), {}, {}};
    schedule.addField(QStringLiteral("atid"), AutoNumber);
    schedule.addField(QStringLiteral("tnext"), DateTime);
    schedule.addField(QStringLiteral("tend"), DateTime);
    schedule.addField(QStringLiteral("stype"), Byte);
    schedule.addField(QStringLiteral("inflow"), Currency);
    schedule.addField(QStringLiteral("outflow"), Currency);
    schedule.addField(QStringLiteral("catid"), LongInteger);
    schedule.addField(QStringLiteral("typeid"), Byte);
    schedule.addField(QStringLiteral("notes"), String, 200);
    schedule.addField(QStringLiteral("hold"), Byte);
    addTable(std::move(schedule));

    TableStructure transactions{QStringLiteral("transactions"), {}, {}};
    transactions.addField(QStringLiteral("tid"), AutoNumber);
    transactions.addField(QStringLiteral("tdate"), DateTime);
    transactions.addField(QStringLiteral("inflow"), Currency);
    transactions.addField(QStringLiteral("outflow"), Currency);
    transactions.addField(QStringLiteral("catid"), LongInteger);
    transactions.addField(QStringLiteral("typeid"), Byte);
    transactions.addField(QStringLiteral("atid"), LongInteger);
    transactions.addField(QStringLiteral("notes"), String, 200);
    transactions.addField(QStringLiteral("reference"), String, 63);
    transactions.addField(QStringLiteral("account"), String, 24);
    transactions.addField(QStringLiteral("stamp"), DateTime);
    for (const char* column : {"tdate", "catid", "typeid", "atid", "reference", "stamp"})
        transactions.addIndex(QString::fromLatin1(column), QString::fromLatin1(column));
    addTable(std::move(transactions));

    TableStructure catimle{QStringLiteral("catimle"), {}, {}};
    catimle.addField(QStringLiteral("cilid"), AutoNumber);
    catimle.addField(QStringLiteral("patterntype"), Byte);
    catimle.addField(QStringLiteral("pattern"), String, 200);
    catimle.addField(QStringLiteral("catid"), LongInteger);
    catimle.addField(QStringLiteral("vorder"), LongInteger);
    addTable(std::move(catimle));
}

} // namespace quillory

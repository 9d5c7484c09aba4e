/*
 * Holds the fixed table of scenarios, each pairing a name and a description with a factory for its
 * Worker. find matches names case-insensitively and returns nullptr for an unknown one. names
 * joins them in table order for the help and error texts.
 */
#include "ScenarioCatalog.h"

#include "ChargeWorker.h"
#include "LookupWorker.h"
#include "PageWorker.h"
#include "UserOfClassWorker.h"

#include <QStringList>

namespace tvk::bench {

const std::vector<ScenarioDef> &ScenarioCatalog::all() {
    // A function-local static built on the first call, so the pointers find returns stay valid for
    // the rest of the program.
    static const std::vector<ScenarioDef> scenarios = {
        {QStringLiteral("lookup"), QStringLiteral("one subscriber by card number"),
         [](const LoadSettings &s, int i) { return std::make_unique<LookupWorker>(s, i); }},
        {QStringLiteral("charge"),
         QStringLiteral("a whole viewing charge of three classes, with receipt and log line"),
         [](const LoadSettings &s, int i) { return std::make_unique<ChargeWorker>(s, i); }},
        {QStringLiteral("page"),
         QStringLiteral("first, middle and last page of the subscriber query, without and with "
                        "a name condition"),
         [](const LoadSettings &s, int i) { return std::make_unique<PageWorker>(s, i); }},
        {QStringLiteral("userofclass"), QStringLiteral("current viewers per class"),
         [](const LoadSettings &s, int) { return std::make_unique<UserOfClassWorker>(s); }},
    };
    return scenarios;
}

const ScenarioDef *ScenarioCatalog::find(const QString &name) {
    for (const ScenarioDef &scenario : all())
        if (scenario.name.compare(name, Qt::CaseInsensitive) == 0)
            return &scenario;
    return nullptr;
}

QString ScenarioCatalog::names() {
    QStringList names;
    for (const ScenarioDef &scenario : all())
        names << scenario.name;
    return names.join(QStringLiteral(", "));
}

} // namespace tvk::bench

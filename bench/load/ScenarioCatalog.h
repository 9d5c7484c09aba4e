#pragma once

#include "LoadSettings.h"
#include "Worker.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tvk::bench {

struct ScenarioDef {
    QString name;
    QString description;
    std::function<std::unique_ptr<Worker>(const LoadSettings &, int index)> makeWorker;
};

// The scenarios tvk-load can run, by name.
class ScenarioCatalog {
public:
    static const std::vector<ScenarioDef> &all();
    static const ScenarioDef *find(const QString &name);
    // "lookup, charge, page, userofclass"
    static QString names();
};

} // namespace tvk::bench

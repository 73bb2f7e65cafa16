/*
 * Finds a class's fields and methods by name, tests JSON numbers and call arguments against what
 * the class listed, and holds one table of classes by name. The checks answer in text, empty
 * meaning a fit. A call runs its method only after that check, because invoke indexes the
 * arguments unchecked.
 */
#include "platform/core/class_info.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/log.h"

namespace sf {

std::string FieldInfo::CheckLimits(const nlohmann::json& value) const {
    if (!value.is_number()) return {};
    const double v = value.get<double>();
    if (v >= min && v <= max) return {};
    // With no upper limit a failing number can only be too low: for 0 to infinity, -3 fails the
    // first test.
    if (max == std::numeric_limits<double>::infinity())
        return fmt::format("{} is below the least allowed, {}", value.dump(), min);
    if (min == -std::numeric_limits<double>::infinity())
        return fmt::format("{} is above the most allowed, {}", value.dump(), max);
    return fmt::format("{} is outside {} to {}", value.dump(), min, max);
}

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

std::string MethodInfo::Check(std::span<const Arg> args) const {
    auto err = CheckArgs(params, args);
    return err.empty() ? err : fmt::format("'{}' {}", name, err);
}

bool MethodInfo::Call(Component& c, std::span<const Arg> args) const {
    if (auto err = Check(args); !err.empty()) {
        Log::Error(err);
        return false;
    }
    invoke(c, args.data());
    return true;
}

std::string MethodInfo::Signature() const {
    return name + ArgTypesText(params);
}

std::unordered_map<std::string, const ClassInfo*>& ClassRegistry::Table() {
    // Built on first use, since SF_REGISTER adds classes during static initialisation, whose order
    // across source files is not fixed.
    static std::unordered_map<std::string, const ClassInfo*> table;
    return table;
}

void ClassRegistry::Add(const ClassInfo* info) {
    // Stores the pointer, not a copy; a later class of the same name replaces the earlier.
    Table()[info->name] = info;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    auto it = Table().find(std::string(name));
    return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sf

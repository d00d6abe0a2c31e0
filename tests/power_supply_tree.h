// A fake power-supply tree for C++ tests and benchmarks, made by scripts/power-supply-tree.sh so
// that every fake tree has one maker. The build gives the script's path as
// TOLLWICK_POWER_SUPPLY_TREE.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace power_supply_tree {

// Makes the tree in a new temporary folder; `arguments` are the script's after the folder
// ("80", "- charge_now=800000 charge_full=1000000"). Returns the folder, or "" when it could not
// be made. The caller removes it.
inline std::string Make(const std::string& arguments) {
    std::string folder = (std::filesystem::temp_directory_path() / "tollwick-tree-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        return "";
    }
    const std::string command = std::string("'") + TOLLWICK_POWER_SUPPLY_TREE + "' '" + folder + "' " + arguments;
    if (std::system(command.c_str()) != 0) {
        std::filesystem::remove_all(folder);
        return "";
    }
    return folder;
}

}  // namespace power_supply_tree

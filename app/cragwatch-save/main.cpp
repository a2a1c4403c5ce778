// cragwatch-save: inspects and edits a save file for testers. Edits go through the game's
// own DataStorage, so they save exactly as the game does (backup and durable rename).
//   cragwatch-save dump FILE
//   cragwatch-save get FILE KEY
//   cragwatch-save set FILE KEY KIND VALUE
//   cragwatch-save remove FILE KEY
// Exit codes: 0 done, 1 unreadable file or failed edit, 2 bad arguments.
#include <CLI/CLI.hpp>
#include <iostream>

#include "SaveJson.h"
#include "engine/log/Log.h"
#include "framework/storage/DataStorage.h"
#include "framework/storage/Nrbf.h"

using namespace Kestrune::DataStorage;

namespace {

// The store in FILE as the game's load would find it (the backup when the main file is
// missing), read without writing anything. Throws with the reason when it cannot be read.
std::unique_ptr<PersistentData> ReadStore(const std::string& file, bool mustExist) {
    bool fromBackup = false;
    auto store = DataStorage::Peek(file, FileOps::Real(), &fromBackup);
    if (!store) {
        if (mustExist) throw std::runtime_error("there is no such file, and no backup of it");
        return std::make_unique<PersistentData>();
    }
    if (fromBackup)
        std::cerr << "cragwatch-save: " << file << " is missing; read its backup " << file
                  << "-bak, as the game would recover it\n";
    return store;
}

std::string Describe(const std::exception& e) {
    if (auto* n = dynamic_cast<const NrbfError*>(&e))
        return std::string(e.what()) + " " + n->where();
    return e.what();
}

}  // namespace

int main(int argc, char** argv) try {
    CLI::App app{"Inspect and edit a Cragwatch save file", "cragwatch-save"};
    app.require_subcommand(1);
    std::string file, key, kind, value;
    auto* dump = app.add_subcommand("dump", "Print every key with its kind and value as JSON");
    dump->add_option("FILE", file, "The save file")->required();
    auto* get = app.add_subcommand("get", "Print one key's kind and value as JSON");
    get->add_option("FILE", file, "The save file")->required();
    get->add_option("KEY", key, "The key")->required();
    auto* set = app.add_subcommand("set", "Store a value and save the file");
    set->add_option("FILE", file, "The save file")->required();
    set->add_option("KEY", key, "The key")->required();
    set->add_option("KIND", kind,
                    "bool, int32, int64, float, double, string, ShortDouble, SVector2, SVector3, "
                    "null or enum:Full.Type.Name")
        ->required();
    set->add_option("VALUE", value, "The value as text (invariant culture; vectors as x,y[,z])")
        ->required();
    auto* remove = app.add_subcommand("remove", "Remove a key and save the file");
    remove->add_option("FILE", file, "The save file")->required();
    remove->add_option("KEY", key, "The key")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "cragwatch-save: " << e.what() << "\n\n" << app.help();
        return 2;
    }

    Engine::Log::SetConsole(false);  // the tool reports for itself
    try {
        if (dump->parsed()) {
            std::cout << SaveTool::StoreJson(*ReadStore(file, true))
                             .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                      << "\n";
            return 0;
        }
        if (get->parsed()) {
            const auto store = ReadStore(file, true);
            auto it = store->data.find(key);
            if (it == store->data.end()) {
                std::cerr << "cragwatch-save: " << file << " has no key \"" << key << "\"\n";
                return 1;
            }
            std::cout << SaveTool::EntryJson(it->second)
                             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                      << "\n";
            return 0;
        }
        // Edits: refuse a file that cannot be read (or holds no store) before anything is
        // written, rather than let the store's load set it aside.
        ReadStore(file, false);
        std::any parsed;
        if (set->parsed()) {
            try {
                parsed = SaveTool::ParseValue(kind, value);
            } catch (const std::exception& e) {
                std::cerr << "cragwatch-save: " << e.what() << "\n\n" << set->help();
                return 2;
            }
        }
        auto storage = DataStorage::AtPath(file);
        if (set->parsed()) storage->Data().data[key] = parsed;
        if (remove->parsed()) storage->Remove(key);
        storage->Save();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "cragwatch-save: " << file << ": " << Describe(e) << "\n";
        return 1;
    }
} catch (const std::exception& e) {
    // Setting up the command line itself failed: say so rather than abort.
    std::cerr << "cragwatch-save: " << e.what() << "\n";
    return 1;
}

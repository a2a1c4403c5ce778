/*
 * Adds load-time checks for pools and launchers, reporting problems and the templates to be
 * created through the check context.
 */
#include "framework/registration/FrameworkChecks.h"

#include <string>

#include "framework/core/BaseLauncher.h"
#include "framework/core/Pools.h"

namespace Kestrune::Content {

void AddFrameworkChecks(Engine::Content::TypeRegistry& types) {
    types.Check<Pools::Pools>([](const Pools::Pools& p, Engine::Content::CheckContext& c) {
        for (size_t i = 0; i < p.poolDatas.size(); ++i) {
            const int32_t n = p.poolDatas[i].preSpawn;
            // The loop goes on after a failure, so one load reports each bad entry, with a path
            // such as poolDatas/2/preSpawn.
            if (n < 0 || n > kMaxPreSpawn)
                c.Fail("poolDatas/" + std::to_string(i) + "/preSpawn",
                       "expected a count from 0 to " + std::to_string(kMaxPreSpawn) + ", found " +
                           std::to_string(n));
        }
    });
    // A launcher initialises its pools and then creates its templates.
    types.Check<Core::BaseLauncher>(
        [](const Core::BaseLauncher& l, Engine::Content::CheckContext& c) {
            if (!l.pools) {
                c.Fail("pools", "a launcher needs \"pools\": the id of a Pools asset");
                // The loop below reads through l.pools, so a null must stop here.
                return;
            }
            // An entry with a preSpawn of 0 creates nothing ahead of time, so its prefab is not
            // reported.
            for (const Pools::PoolData& d : l.pools->poolDatas)
                if (d.preSpawn > 0) c.Instantiates(d.prefab);
            for (const Engine::ObjectTemplate* t : l.prefabs) c.Instantiates(t);
        });
}

}  // namespace Kestrune::Content

// The animator graph's reading on any JSON: a graph is accepted whole or refused with an error, and an
// accepted graph's names and indices agree.
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/anim/AnimatorGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const auto j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    engine::AnimatorGraph graph;
    try {
        graph.FromJson(j);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const auto& states = graph.states();
    if (!states.empty() && (graph.defaultState() < 0 || graph.defaultState() >= static_cast<int>(states.size())))
        fuzz::Fail("default state out of range");
    for (std::size_t i = 0; i < states.size(); ++i)
        if (graph.FindState(states[i].name) != static_cast<int>(i)) fuzz::Fail("a state is not found by its name");
    for (std::size_t i = 0; i < graph.parameters().size(); ++i)
        if (graph.FindParameter(graph.parameters()[i].name) != static_cast<int>(i))
            fuzz::Fail("a parameter is not found by its name");
    return 0;
}

// App::ConfigValue is defined here, for the kinds of value the configuration holds, so that App.h
// needs only the forward declarations of nlohmann::json.
#include <nlohmann/json.hpp>

#include "engine/app/App.h"

namespace engine {

template <class T>
T App::ConfigValue(const std::string& pointer, T fallback) {
    try {
        const auto& c = Config();
        auto ptr = nlohmann::json::json_pointer(pointer);
        if (!c.contains(ptr)) return fallback;
        return c.at(ptr).get<T>();
    } catch (const std::exception&) {
        return fallback;
    }
}

template bool App::ConfigValue<bool>(const std::string&, bool);
template int App::ConfigValue<int>(const std::string&, int);
template float App::ConfigValue<float>(const std::string&, float);
template double App::ConfigValue<double>(const std::string&, double);
template std::string App::ConfigValue<std::string>(const std::string&, std::string);

}  // namespace engine

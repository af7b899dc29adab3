// Base of view models: a property change is announced under the property's name.
#pragma once

#include "engine/core/Delegate.h"

#include <string>

namespace engine {

class ObservableObject {
public:
    virtual ~ObservableObject() = default;

    Event<const std::string&> propertyChanged;

    void RaisePropertyChanged(const std::string& name) { propertyChanged.Invoke(name); }

protected:
    // Stores the value and announces it when it differs; returns whether it changed.
    template <typename T> bool Set(T& field, T value, const std::string& name) {
        if (field == value)
            return false;
        field = std::move(value);
        RaisePropertyChanged(name);
        return true;
    }
};

} // namespace engine

/*
 * Collects bindings as deferred steps and makes them live in one pass. Each binding method checks
 * its target at once, then stores a closure; Build runs the closures in the order they were added.
 * Property bindings go through Follow, which applies the current value and subscribes to the view
 * model under the view's lifetime. The steps capture this set's address, so it must stay in place
 * until Build has run.
 */
#include "engine/binding/BindingSet.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
void Missing(const char* what) {
    Log::Warning(std::string("[BindingSet]: binding of a missing ") + what + " skipped");
}
} // namespace

// Applies first, because the subscription reports only later changes and the element would
// otherwise keep its template value until then.
void BindingSet::Follow(std::string property, std::function<void()> apply) {
    apply();
    m_viewModel->propertyChanged.Add(m_view,
                                     [property = std::move(property), apply](const std::string& changed) {
                                         // All properties share one event, so each subscription
                                         // picks out its own name; a name that differs from the
                                         // one the view model raises gets the first value and no
                                         // updates.
                                         if (changed == property)
                                             apply();
                                     });
}

BindingSet& BindingSet::Click(Button* button, std::function<void()> method) {
    if (!button) {
        Missing("button");
        return *this;
    }
    // The Ref is tested again when the step runs, since the button can be destroyed between
    // binding and Build.
    Ref<Button> ref(button);
    m_steps.push_back([this, ref, method] {
        if (ref)
            ref->onClick.Add(m_view, method);
    });
    return *this;
}

BindingSet& BindingSet::Click(Button* button, std::shared_ptr<SimpleCommand> command) {
    if (!button || !command) {
        Missing(button ? "command" : "button");
        return *this;
    }
    Ref<Button> ref(button);
    m_steps.push_back([this, ref, command] {
        if (!ref)
            return;
        ref->onClick.Add(m_view, [command] { command->Execute(); });
        // enabledChanged fires only on a change, so the starting flag has to be copied here.
        ref->SetInteractable(command->enabled());
        command->enabledChanged.Add(m_view, [ref](bool enabled) {
            if (ref)
                ref->SetInteractable(enabled);
        });
    });
    return *this;
}

BindingSet& BindingSet::Text(engine::Text* text, std::string property, std::function<std::string()> get) {
    if (!text) {
        Missing("text");
        return *this;
    }
    Ref<engine::Text> ref(text);
    m_steps.push_back([this, ref, property, get] {
        Follow(property, [ref, get] {
            if (ref)
                ref->SetText(get());
        });
    });
    return *this;
}

BindingSet& BindingSet::Interactable(Selectable* target, std::string property, std::function<bool()> get) {
    if (!target) {
        Missing("selectable");
        return *this;
    }
    Ref<Selectable> ref(target);
    m_steps.push_back([this, ref, property, get] {
        Follow(property, [ref, get] {
            if (ref)
                ref->SetInteractable(get());
        });
    });
    return *this;
}

BindingSet& BindingSet::TwoWay(TextEntry* entry, std::string property, std::function<std::string()> get,
                               std::function<void(const std::string&)> set) {
    if (!entry) {
        Missing("text entry");
        return *this;
    }
    // An entry that is also a runtime object is guarded by its own lifetime as well as the view's.
    auto* asObject = dynamic_cast<Object*>(entry);
    Ref<Object> alive(asObject);
    m_steps.push_back([this, entry, asObject, alive, property, get, set] {
        Follow(property, [entry, asObject, alive, get] {
            // The Ref is empty both for a destroyed object and for an entry that is no Object;
            // asObject tells the two apart.
            if (asObject && !alive)
                return;
            // Skips a write that changes nothing: when an edit ends with "abc" and the model
            // announces "abc" back, the entry is left untouched.
            if (entry->text() != get())
                entry->SetText(get());
        });
        entry->onEndEdit.Add(m_view, [set](std::string text) { set(text); });
    });
    return *this;
}

BindingSet& BindingSet::Property(std::string property, std::function<void()> apply) {
    m_steps.push_back([this, property, apply] { Follow(property, apply); });
    return *this;
}

BindingSet& BindingSet::Handler(InteractionRequest<>& request, std::function<void()> handler) {
    // The request is held by reference and must still exist when Build runs.
    m_steps.push_back(
        [this, &request, handler] { request.AddHandler(InteractionRequest<>::Handler(m_view, handler)); });
    return *this;
}

void BindingSet::Build() {
    if (m_built)
        return;
    // Set before the steps run, so a Build called from inside one returns at once. Steps added
    // after Build stay unrun.
    m_built = true;
    for (auto& step : m_steps)
        step();
}

} // namespace engine

// Bindings from a view to its view model: clicks to commands or methods, texts and interactable flags
// from properties, two-way text entry (the model hears the text at the end of an edit), and view
// handlers of interaction requests. Every subscription belongs to the view, so nothing calls into a
// view that has been destroyed.
#pragma once

#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"
#include "engine/binding/SimpleCommand.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEntry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class BindingSet final {
public:
    BindingSet(Component* view, ObservableObject* viewModel) : m_view(view), m_viewModel(viewModel) {}

    BindingSet& Click(Button* button, std::function<void()> method);
    // The button also follows the command's enabled flag.
    BindingSet& Click(Button* button, std::shared_ptr<SimpleCommand> command);
    BindingSet& Text(engine::Text* text, std::string property, std::function<std::string()> get);
    BindingSet& Interactable(Selectable* target, std::string property, std::function<bool()> get);
    BindingSet& TwoWay(TextEntry* entry, std::string property, std::function<std::string()> get,
                       std::function<void(const std::string&)> set);
    // Anything else the view shows of a property: apply runs at the build and at each change.
    BindingSet& Property(std::string property, std::function<void()> apply);
    BindingSet& Handler(InteractionRequest<>& request, std::function<void()> handler);
    template <typename A>
    BindingSet& Handler(InteractionRequest<A>& request, std::function<void(const A&)> handler) {
        m_steps.push_back([this, &request, handler] {
            request.AddHandler(typename InteractionRequest<A>::Handler(m_view, handler));
        });
        return *this;
    }

    // Makes every binding live and gives each bound view element its current value.
    void Build();
    size_t size() const { return m_steps.size(); }

private:
    // Runs apply now and again whenever the property of that name changes, while the view lives.
    void Follow(std::string property, std::function<void()> apply);

    Component* m_view;
    ObservableObject* m_viewModel;
    std::vector<std::function<void()>> m_steps;
    bool m_built{false};
};

} // namespace engine

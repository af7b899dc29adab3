/*
 * Small checks of the model side of binding, with no scene or window. They cover a setter that
 * announces its property name only on a real change, a request whose handler and callback both
 * finish inside Raise, and a command that ignores Execute while disabled.
 */
#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"
#include "engine/binding/SimpleCommand.h"

#include <gtest/gtest.h>

namespace {

struct Vm : engine::ObservableObject {
    std::string title;
    void SetTitle(std::string t) { Set(title, std::move(t), "Title"); }
    engine::InteractionRequest<> closeRequest;
};

TEST(BindingCoreTest, PropertyChangesAreAnnouncedOnlyWhenTheValueChanges) {
    Vm vm;
    std::vector<std::string> heard;
    vm.propertyChanged.Add([&](const std::string& n) { heard.push_back(n); });
    // The first call turns the empty title into "a", the second finds it equal and stays silent,
    // the third changes it to "b": three calls, two announcements.
    vm.SetTitle("a");
    vm.SetTitle("a");
    vm.SetTitle("b");
    EXPECT_EQ(heard, (std::vector<std::string> { "Title", "Title" }));
}

TEST(BindingCoreTest, RequestHandlersRunBeforeRaiseReturnsThenTheCallback) {
    Vm vm;
    std::vector<std::string> order;
    vm.closeRequest.AddHandler([&] { order.push_back("handler"); });
    vm.closeRequest.Raise([&] { order.push_back("callback"); });
    order.push_back("after raise");
    EXPECT_EQ(order, (std::vector<std::string> { "handler", "callback", "after raise" }));
}

TEST(BindingCoreTest, ADisabledCommandDoesNotRun) {
    int runs = 0;
    engine::SimpleCommand cmd([&] { ++runs; });
    cmd.Execute();
    cmd.SetEnabled(false);
    cmd.Execute();
    EXPECT_EQ(runs, 1);
}

} // namespace

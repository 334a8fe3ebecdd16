#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Util/NotifyUnit.h"

using namespace halden;

namespace {

// Observers that record "<who>:<name>" for every delivery, in order, and unregister
// themselves when the test ends.
class NotifyUnitTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const void* o : {(const void*)&a_, (const void*)&b_, (const void*)&c_}) NotifyUnit::removeObserver(o);
    }
    NotifyUnit::Handler recorder(const char* who) {
        return [this, who](const Notification& n) { log_.push_back(std::string(who) + ":" + n.name); };
    }
    int a_ = 0, b_ = 0, c_ = 0;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(NotifyUnitTest, EveryObserverOfANameRunsBeforeThePostReturns) {
    NotifyUnit::addObserverSelectorName(&a_, recorder("a"), "QVInputSlot");
    NotifyUnit::addObserverSelectorName(&b_, recorder("b"), "QVInputSlot");
    NotifyUnit::addObserverSelectorName(&c_, recorder("c"), "ColorMode");
    Dict seen;
    NotifyUnit::addObserverSelectorName(&c_, [&](const Notification& n) { seen = n.userInfo; }, "QVInputSlot");
    NotifyUnit::postNotificationNameUserInfo("QVInputSlot", {{"Paramater", "Tray1"}});
    NotifyUnit::postNotificationName("Nobody");
    EXPECT_EQ(log_, (Log{"a:QVInputSlot", "b:QVInputSlot"}));
    EXPECT_EQ(seen, (Dict{{"Paramater", "Tray1"}}));
    EXPECT_EQ(NotifyUnit::keyNameWithName("NSApplicationDidBecomeActiveNotification"),
              "NSApplicationDidBecomeActiveNotification");
    EXPECT_EQ(NotifyUnit::notyfyObject(), nullptr);
}

TEST_F(NotifyUnitTest, RemovalByNameAndWhole) {
    for (const char* name : {"X", "Y", "Z"}) NotifyUnit::addObserverSelectorName(&a_, recorder("a"), name);
    NotifyUnit::addObserverSelectorName(&b_, recorder("b"), "X");
    NotifyUnit::removeObserverName(&a_, "X");
    NotifyUnit::postNotificationName("X");
    NotifyUnit::postNotificationName("Y");
    NotifyUnit::removeObserver(&a_);
    NotifyUnit::postNotificationName("Y");
    NotifyUnit::postNotificationName("Z");
    EXPECT_EQ(log_, (Log{"b:X", "a:Y"}));
}

TEST_F(NotifyUnitTest, SenderFilterAndOptionsForm) {
    int sender = 0;
    NotifyUnit::addObserverSelectorNameObject(&a_, recorder("a"), "K", &sender);
    NotifyUnit::addObserverSelectorName(&b_, recorder("b"), "K");
    NotifyUnit::postNotificationName("K");  // no sender: only the unfiltered observer
    NotifyUnit::postNotificationNameObject("K", &sender);
    NotifyUnit::postNotificationNameUserInfoOptions("K", {}, 3);
    EXPECT_EQ(log_, (Log{"b:K", "a:K", "b:K", "b:K"}));
}

TEST_F(NotifyUnitTest, HandlersMayPostAddAndRemoveDuringDelivery) {
    // a posts "Inner" from inside "Outer", adds c for "Outer" and removes b, which was due
    // later in the same post: the nested post finishes first, c waits for the next post,
    // b never runs again.
    NotifyUnit::addObserverSelectorName(&a_, [&](const Notification& n) {
        log_.push_back("a:" + n.name);
        if (n.userInfo.contains("first")) {
            NotifyUnit::postNotificationName("Inner");
            NotifyUnit::addObserverSelectorName(&c_, recorder("c"), "Outer");
            NotifyUnit::removeObserver(&b_);
        }
    }, "Outer");
    NotifyUnit::addObserverSelectorName(&b_, recorder("b"), "Inner");
    NotifyUnit::addObserverSelectorName(&b_, recorder("b"), "Outer");
    NotifyUnit::postNotificationNameUserInfo("Outer", {{"first", true}});
    NotifyUnit::postNotificationName("Outer");
    EXPECT_EQ(log_, (Log{"a:Outer", "b:Inner", "a:Outer", "c:Outer"}));
}

TEST_F(NotifyUnitTest, AnObserverMayRemoveItselfAndCascadeDepthFirst) {
    NotifyUnit::addObserverSelectorName(&a_, [&](const Notification& n) {
        log_.push_back("a:" + n.name);
        NotifyUnit::removeObserver(&a_);
        NotifyUnit::postNotificationName("Step1");  // a is gone and does not re-enter
    }, "Step1");
    NotifyUnit::addObserverSelectorName(&b_, [&](const Notification& n) {
        log_.push_back("b:" + n.name);
        if (n.name == "Step1") NotifyUnit::postNotificationName("Step2");
    }, "Step1");
    NotifyUnit::addObserverSelectorName(&b_, recorder("b"), "Step2");
    NotifyUnit::addObserverSelectorName(&c_, recorder("c"), "Step2");
    NotifyUnit::postNotificationName("Step1");
    // Outer Step1: a runs, posts Step1 (b -> Step2 -> b, c), then b runs again (-> Step2).
    EXPECT_EQ(log_, (Log{"a:Step1", "b:Step1", "b:Step2", "c:Step2", "b:Step1", "b:Step2", "c:Step2"}));
}

/*
 * Calls the desktop web view through its Java class name, then plays the player's part by choosing
 * a link, confirming the exit or closing the view. Java calls change the view's state at once,
 * whereas player actions reach the game as messages on the next frame. The fixture receives them
 * under the name WebViewController and stores each one as method(text).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/java/web_view_desktop.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class WebViewTest : public test::EngineFixture {
 protected:
  // web_ is a reference, so the view has to be installed in the initialiser list. The engine it
  // needs already exists, since the base class is constructed first.
  WebViewTest() : web_(WebViewDesktop::Install(engine())) {
    receiver_ = GameObject::Create("WebViewController");
    JavaBridge::Current()->SetMessageReceiver(
        "WebViewController", *receiver_,
        [this](const std::string& method, const std::string& text) { messages_.push_back(method + "(" + text + ")"); });
  }
  static void Call(const char* method, const std::string& arg) {
    JavaClass(WebViewDesktop::kClass).CallStatic(method, arg);
  }
  WebViewDesktop& web_;
  GameObject* receiver_ = nullptr;
  std::vector<std::string> messages_;
};

TEST_F(WebViewTest, ViewsShowTheirAddressAndHideWithoutAMessage) {
  Call("LoadDummyExitView", "https://exit.example/bye");
  Call("LoadDummyMoreGamesView", "https://games.example/");
  EXPECT_EQ(web_.preloadedExit(), "https://exit.example/bye");
  // The two load calls only prepare addresses; no view opens until a show call.
  EXPECT_EQ(web_.view(), WebViewDesktop::View::None);
  Call("showExitView", "https://exit.example/bye");
  EXPECT_EQ(web_.view(), WebViewDesktop::View::Exit);
  EXPECT_EQ(web_.address(), "https://exit.example/bye");
  JavaClass(WebViewDesktop::kClass).CallStatic("hideWebView");
  EXPECT_EQ(web_.view(), WebViewDesktop::View::None);
  JavaClass(WebViewDesktop::kClass).CallStatic("SetToastObj");
  Call("ShowToastMessage", "1000 Coins Added...");
  JavaClass(WebViewDesktop::kClass).CallStatic("shareIt", 2);
  Frames(1);
  EXPECT_TRUE(web_.toastObjectSet());
  EXPECT_EQ(web_.toasts(), std::vector<std::string>{"1000 Coins Added..."});
  EXPECT_EQ(web_.shares(), std::vector<std::string>{"shareIt(2)"});
  // hideWebView is the game's own call and sends nothing back, unlike Close, which sends
  // WebViewClosed.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(WebViewTest, PlayerActionsComeBackAsMessagesOnTheNextFrame) {
  web_.ChooseLink("com.a.b");  // no view: nothing
  Call("showMoreGamesView", "https://games.example/");
  web_.ConfirmExit();  // not the exit view: nothing
  web_.ChooseLink("com.vantorra.citycars");
  EXPECT_TRUE(messages_.empty());  // never inside the call
  Frames(1);
  EXPECT_EQ(messages_, std::vector<std::string>{"OpenLink(com.vantorra.citycars)"});
  web_.Close();
  Call("showExitView", "https://exit.example/bye");
  // Confirming closes the view but sends ExitApp alone; the WebViewClosed in the list below comes
  // from the earlier Close.
  web_.ConfirmExit();
  EXPECT_EQ(web_.view(), WebViewDesktop::View::None);
  Frames(1);
  EXPECT_EQ(messages_, (std::vector<std::string>{"OpenLink(com.vantorra.citycars)", "WebViewClosed()", "ExitApp()"}));
}

TEST_F(WebViewTest, UnknownMethodsAndWrongArgumentsAreNotAnswered) {
  // A known method given a number instead of an address, then an unknown name: both are recorded
  // as unanswered and no view opens.
  JavaClass(WebViewDesktop::kClass).CallStatic("showExitView", 5);
  JavaClass(WebViewDesktop::kClass).CallStatic("openEverything");
  EXPECT_EQ(web_.view(), WebViewDesktop::View::None);
  const auto calls = JavaBridge::Current()->recorder().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].answered);
  EXPECT_FALSE(calls[1].answered);
}

}  // namespace
}  // namespace vt

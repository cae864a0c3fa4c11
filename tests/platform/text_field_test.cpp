// Text fields: what typing, keys and pasting do to the text, the caret and the selection; what
// reaches the events; cleaning of bad input; focus by touch and by code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/TextInput.h"
#include "platform/input/Touch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8Text.h"

namespace el {
namespace {

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Input::reset();
    TextInput::reset();
    SceneSource src{{"S"}, [](const std::string&, Scene&) { return true; }};
    rt.setSceneSource(src);
    ASSERT_TRUE(rt.loadNow("S"));
    Node* canvas = rt.activeScene()->createRoot("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    Node* n = canvas->addChild("Field");
    auto* r = n->addComponent<RectTransform>();
    r->setAnchoredPosition({0, 0});
    r->setSizeDelta({800, 200});  // the screen's centre, 1920x1080: x 560..1360, y 440..640
    Node* t = n->addChild("Text");
    t->addComponent<RectTransform>();
    label = t->addComponent<Label>();
    Node* p = n->addChild("Placeholder");
    p->addComponent<RectTransform>();
    p->addComponent<Label>();
    field = n->addComponent<InputField>();
    field->textComponent = label;
    field->placeholder = p;
    field->multiLine = true;
    field->onValueChanged.addListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.addListener([this](const std::string& s) { ends.push_back(s); });
    rt.frame(kFrame);
  }
  // Keys as a keyboard gives them: held modifiers, then a press and a release over two frames.
  void press(const std::string& key, bool ctrl = false, bool shift = false) {
    if (ctrl) Input::setKey("left ctrl", true);
    if (shift) Input::setKey("left shift", true);
    Input::setKey(key, true);
    Input::setKey(key, false);
    if (ctrl) Input::setKey("left ctrl", false);
    if (shift) Input::setKey("left shift", false);
  }
  static constexpr double kFrame = 1.0 / 60;
  // Before the runtime: a focused field still reports its end of edit as the runtime takes the
  // scene down, and the listeners write into these.
  std::vector<std::string> changes, ends;
  Runtime rt;
  InputField* field = nullptr;
  Label* label = nullptr;
};

TEST_F(TextFieldTest, TypingEditsAtTheCaretAndEveryEditIsReported) {
  field->ActivateInputField();
  TextInput::type("Omboh");
  press("left");
  press("left");
  TextInput::type("XY");
  EXPECT_EQ(field->text, "OmbXYoh");
  press("backspace");
  press("delete");
  EXPECT_EQ(field->text, "OmbXh");
  press("home");
  press("right", false, true);
  press("right", false, true);
  EXPECT_EQ(field->selectedText(), "Om");
  TextInput::type("r");  // typing replaces the selection
  EXPECT_EQ(field->text, "rbXh");
  press("end");
  press("backspace", true);  // a word back
  EXPECT_EQ(field->text, "");
  EXPECT_EQ((std::vector<std::string>{"Omboh", "OmbXYoh", "OmbXoh", "OmbXh", "rbXh", ""}), changes);
  // The label shows the text as typed: tags are not markup in a field.
  TextInput::type("<b>x</b>");
  rt.frame(kFrame);
  EXPECT_EQ(label->text, "<b>x</b>");
  EXPECT_FALSE(label->richText);
  EXPECT_EQ(label->plain(), "<b>x</b>");
}

TEST_F(TextFieldTest, CharactersWithAccentsMoveAndDeleteWhole) {
  field->ActivateInputField();
  // "é" precomposed, then "e" + combining acute, then a character outside the basic plane.
  TextInput::type("Andr\xC3\xA9 Zo\x65\xCC\x81 \xF0\x9F\x94\xA7");
  press("backspace");
  EXPECT_EQ(field->text, "Andr\xC3\xA9 Zo\x65\xCC\x81 ");
  press("left");
  press("left");
  EXPECT_EQ(field->caret(), std::string("Andr\xC3\xA9 Zo").size());
  press("right", false, true);
  EXPECT_EQ(field->selectedText(), "\x65\xCC\x81");
  press("delete");
  EXPECT_EQ(field->text, "Andr\xC3\xA9 Zo ");
  press("home", true);
  press("right");
  press("right");
  press("right");
  press("right");
  press("delete");
  EXPECT_EQ(field->text, "Andr Zo ");
}

TEST_F(TextFieldTest, BadInputIsCleanedBeforeItIsStoredOrShown) {
  struct Case {
    const char* typed;
    bool multiLine;
    const char* kept;
  } cases[] = {
      {"a\x01"
       "b\x7F"
       "c",
       true, "abc"},  // C0 and DEL dropped
      {"a\xC2\x85"
       "b",
       true, "ab"},                                        // a C1 control dropped
      {"a\tb", false, "a b"},                              // a tab is a space
      {"one\r\ntwo\rthree\n", true, "one\ntwo\nthree\n"},  // every line break is "\n"
      {"one\ntwo", false, "one two"},                      // ... or a space in one line
      {"\xFF"
       "a",
       true,
       "\xEF\xBF\xBD"
       "a"},                                                           // an impossible byte
      {"\xC0\xAF", true, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong "/"
      {"\xED\xA0\x80", true, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xE2\x82", true, "\xEF\xBF\xBD"},                              // a sequence cut short
      {"\xF4\x90\x80\x80", true,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},      // past U+10FFFF
      {"\xE2\x82\xAC \xC3\xA0", true, "\xE2\x82\xAC \xC3\xA0"},  // valid text unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::cleanTyped(c.typed, c.multiLine), c.kept) << c.typed;
  }
  // Set from code (a stored answer written by another program) goes through the same cleaning.
  field->setText(std::string("ok\x01\xFF", 4));
  EXPECT_EQ(field->text, "ok\xEF\xBF\xBD");
  EXPECT_TRUE(changes.empty());  // and tells nobody
}

TEST_F(TextFieldTest, ALimitCutsWhatWouldGoPastItEvenInThousandsOfCharacters) {
  field->characterLimit = 2000;
  field->ActivateInputField();
  std::string big;
  for (int i = 0; i < 1500; ++i) big += "\xC3\xA9";  // 1500 code points, 3000 bytes
  TextInput::type(big);
  TextInput::type(big);
  EXPECT_EQ(utf8::codePointCount(field->text), 2000u);
  EXPECT_EQ(field->text.size(), 4000u);
  TextInput::type("x");  // full: nothing more, and no event for a non-edit
  EXPECT_EQ(changes.size(), 2u);
  press("backspace");
  TextInput::type("xy");
  EXPECT_EQ(field->text.substr(field->text.size() - 1), "x");
}

TEST_F(TextFieldTest, MultiLineArrowsFollowTheLines) {
  field->ActivateInputField();
  TextInput::type("lejang\nsedutan panjang\nkuasa");
  press("up");
  EXPECT_EQ(field->caretIndex(), std::string("lejang\nsedut").size());
  press("up");
  EXPECT_EQ(field->caretIndex(), 5u);
  press("up");
  EXPECT_EQ(field->caretIndex(), 0u);
  press("end");
  press("down");
  press("down");
  EXPECT_EQ(field->caretIndex(), field->text.size());  // "kuasa" is shorter: its end
  press("return");
  EXPECT_EQ(field->text, "lejang\nsedutan panjang\nkuasa\n");
  EXPECT_TRUE(field->isFocused());
}

TEST_F(TextFieldTest, ClipboardCopyCutAndPaste) {
  field->ActivateInputField();
  TextInput::type("aci engkol");
  press("a", true);
  press("c", true);
  EXPECT_EQ(TextInput::clipboardText(), "aci engkol");
  press("end");
  TextInput::type(" / ");
  press("v", true);
  EXPECT_EQ(field->text, "aci engkol / aci engkol");
  press("home");
  press("right", true, true);
  press("x", true);
  EXPECT_EQ(field->text, " engkol / aci engkol");
  TextInput::setClipboardText("one\r\ntwo\x02");
  field->multiLine = false;
  press("v", true);
  EXPECT_EQ(field->text, "one two engkol / aci engkol");
}

TEST_F(TextFieldTest, FocusComesFromATapOnTheFieldAndGoesWithATapElsewhere) {
  EXPECT_FALSE(field->isFocused());
  TextInput::type("lost");  // nobody takes typing yet
  EXPECT_EQ(field->text, "");
  rt.frame(kFrame);
  EXPECT_TRUE(field->placeholder->activeSelf());

  Touches::press(0, {960, 540});
  rt.frame(kFrame);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(TextInput::focused(), field);
  Touches::release(0);
  rt.frame(kFrame);
  TextInput::type("x");
  rt.frame(kFrame);
  EXPECT_FALSE(field->placeholder->activeSelf());

  Touches::press(0, {100, 100});
  rt.frame(kFrame);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"x"});
  Touches::release(0);
  rt.frame(kFrame);

  // Two fingers landing together (a pinch) are no tap beside the field.
  field->ActivateInputField();
  Touches::press(1, {100, 100});
  Touches::press(2, {300, 100});
  rt.frame(kFrame);
  EXPECT_TRUE(field->isFocused());

  // Hidden or made non-interactable, it stops taking typing and says so once.
  field->node()->setActive(false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(TextInput::focused(), nullptr);
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(TextFieldTest, SingleLineEnterAndEscapeEndTheEdit) {
  field->multiLine = false;
  field->ActivateInputField();
  TextInput::type("a");
  press("return");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text, "a");
  field->ActivateInputField();
  press("escape");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"a", "a"}));
}

TEST_F(TextFieldTest, AnInputMethodComposingKeepsTheEditKeys) {
  field->ActivateInputField();
  TextInput::type("ab");
  TextInput::setComposition("ni");
  press("backspace");  // the input method's, not the field's
  EXPECT_EQ(field->text, "ab");
  TextInput::setComposition("");
  TextInput::type("\xE4\xBD\xA0");  // what it committed
  EXPECT_EQ(field->text, "ab\xE4\xBD\xA0");
  TextInput::keyRepeated("backspace");  // a held key repeating
  EXPECT_EQ(field->text, "ab");
}

TEST_F(TextFieldTest, TheCaretBlinksAndShowsAfterEveryEdit) {
  field->ActivateInputField();
  EXPECT_TRUE(field->caretVisible());
  for (int i = 0; i < 40; ++i) rt.frame(kFrame);  // 0.67 s: in its off half
  EXPECT_FALSE(field->caretVisible());
  TextInput::type("a");
  EXPECT_TRUE(field->caretVisible());
}

}  // namespace
}  // namespace el

// What the desktop draws for masks and text fields: a mask clips drawing and presses, the caret
// of the field being edited shows where typing goes and stays in view in a long answer, and
// paragraphs fitted with the fonts' own measure are drawn whole.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "RenderFixture.h"
#include "backends/desktop/FrameRenderer.h"
#include "backends/desktop/GlWindow.h"
#include "backends/desktop/InputRouter.h"
#include "backends/desktop/TextInputBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/TextInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMeasure.h"

namespace el::desktop {
namespace {

class FieldRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Input::reset();
    TextInput::reset();
  }
  bool bright(int x, int y) { return px(x, y)[0] > 128; }
  // Bright pixels in [x0, x1) x [y0, y1).
  int count(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += bright(x, y);
    return n;
  }
};

TEST_F(FieldRenderTest, AMaskClipsWhatIsDrawnAndWhatCanBePressed) {
  Node* view = rect(canvasNode, 50, 50, 100, 100);
  view->addComponent<RectMask>();
  Node* inner = rect(view, -40, -40, 200, 200);  // sticks out on every side
  inner->addComponent<Image>()->color = Color::white();
  auto* b = inner->addComponent<Button>();
  draw();
  EXPECT_EQ(count(50, 50, 150, 150), 100 * 100);
  EXPECT_EQ(count(0, 0, W, H), 100 * 100) << "nothing outside the viewport";
  EXPECT_EQ(buttonAt({100, 100}), b);
  EXPECT_EQ(buttonAt({20, 20}), nullptr) << "clipped away, so not pressable";
  view->getComponent<RectMask>()->setEnabled(false);
  draw();
  EXPECT_EQ(count(0, 0, W, H), 200 * 200);
  EXPECT_EQ(buttonAt({20, 20}), b);
}

TEST_F(FieldRenderTest, TheCaretShowsWhereTypingGoesAndALongAnswerScrollsToIt) {
  Node* fieldNode = rect(canvasNode, 20, 100, 280, 60);
  fieldNode->addComponent<RectMask>();
  Node* textNode = fieldNode->addChild("Text");
  auto* tr = textNode->addComponent<RectTransform>();
  tr->setAnchors({0, 0}, {1, 1});
  tr->setSizeDelta({0, 0});
  auto* label = textNode->addComponent<Label>();
  label->fontSize = 20;
  label->color = Color::white();
  label->alignment = TextAlign::TopLeft;
  auto* field = fieldNode->addComponent<InputField>();
  field->textComponent = label;
  field->multiLine = true;
  rt.frame(1.0 / 60);

  field->ActivateInputField();
  draw();
  EXPECT_GT(count(20, 100, 26, 160), 10) << "the caret of an empty field at its start";

  TextInput::type("omboh");
  rt.frame(1.0 / 60);
  draw();
  const int firstLine = count(20, 130, 300, 160);
  EXPECT_GT(firstLine, 50);

  // Ten lines in a field that shows two or three: the last line, where the caret is, is shown.
  for (int i = 0; i < 10; ++i) TextInput::type("\nline");
  rt.frame(1.0 / 60);
  draw();
  EXPECT_GT(count(20, 100, 300, 130), 30) << "the caret's line at the bottom";
  EXPECT_EQ(count(0, 0, W, 100) + count(0, 160, W, H), 0) << "clipped to the field";

  // Ended, it shows the answer from its start again.
  field->DeactivateInputField();
  draw();
  EXPECT_NEAR(count(20, 130, 300, 160), firstLine, firstLine / 4);
}

TEST_F(FieldRenderTest, ParagraphsFittedByTheFontsMeasureAreDrawnWhole) {
  TextInputBridge bridge;
  bridge.open(renderer->ui().fonts());
  Node* n = rect(canvasNode, 10, 0, 150, 10);
  auto* label = n->addComponent<Label>();
  label->fontSize = 16;
  label->color = Color::white();
  label->alignment = TextAlign::TopLeft;
  label->text =
      "Aci sesondol berputar pada separuh kelajuan aci engkol, lalu membuka injap masukan dan "
      "injap "
      "ekzos pada masa yang betul. Mmmm WWWW.";
  n->addComponent<TextHeightFit>();
  rt.frame(1.0 / 60);
  rt.frame(1.0 / 60);
  const float h = rectOf(n)->size().y;
  bridge.close();
  EXPECT_GT(h, 16 * 4);
  // Standing on y = 60 with the fitted height, no line hangs below its rect ...
  rectOf(n)->setAnchoredPosition({10, 60});
  draw();
  EXPECT_GT(count(10, 60, 160, H), 300);
  EXPECT_EQ(count(0, 0, W, 60), 0);
  // ... which one line less would not hold.
  rectOf(n)->setSizeDelta({150, h - 19});
  draw();
  EXPECT_GT(count(0, 0, W, 60), 0);
}

}  // namespace
}  // namespace el::desktop

namespace el::desktop {
namespace {

// SDL's text events reach the focused field in order; a held key's repeats edit; other events
// are the input mapper's.
TEST(TextInputBridgeTest, TextCompositionAndRepeatsReachTheFocusedField) {
  Log::setEcho(false);
  Input::reset();
  TextInput::reset();
  Runtime rt;
  rt.setSceneSource({{"S"}, [](const std::string&, Scene&) { return true; }});
  ASSERT_TRUE(rt.loadNow("S"));
  Node* n = rt.activeScene()->createRoot("Field");
  n->addComponent<RectTransform>();
  auto* field = n->addComponent<InputField>();
  field->ActivateInputField();

  TextInputBridge bridge;
  std::function<void()> deliver;
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "ome");
  ASSERT_TRUE(bridge.take(e, deliver));
  deliver();
  EXPECT_EQ(TextInput::composition(), "ome");
  e = {};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "omboh \xC3\xA9");
  ASSERT_TRUE(bridge.take(e, deliver));
  deliver();
  EXPECT_EQ(field->text, "omboh \xC3\xA9");
  EXPECT_EQ(TextInput::composition(), "") << "committed text ends the composition";
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.repeat = 1;
  e.key.keysym.sym = SDLK_BACKSPACE;
  ASSERT_TRUE(bridge.take(e, deliver));
  deliver();
  deliver();
  EXPECT_EQ(field->text, "omboh");
  e.key.repeat = 0;
  EXPECT_FALSE(bridge.take(e, deliver)) << "a first press is the mapper's, through Input";
  e = {};
  e.type = SDL_MOUSEMOTION;
  EXPECT_FALSE(bridge.take(e, deliver));
}

}  // namespace
}  // namespace el::desktop

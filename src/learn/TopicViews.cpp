/*
 * Fills the nodes of a learning scene from a Topic in the language the captions use. The notes and
 * the video list are built once, on creation, by copying a template node; the caption is written
 * each time its component is enabled. A tap on a video entry goes to the manager's OpenVideoLink.
 */
#include "learn/TopicViews.h"

#include "content/Captions.h"
#include "learn/LearnModuleManager.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace el {

void TopicNotes::onCreate() {
  if (!topic) {
    Log::warning("TopicNotes: the page names no topic", node());
    return;
  }
  const TopicText& t = topic->text(content::captionLanguage(node()));
  if (Image* img = picture.get()) {
    img->sprite = t.picture;
    // Without a picture the image is switched off, so no empty frame is drawn.
    img->setEnabled(bool(t.picture));
  }
  Label* templ = paragraphTemplate.get();
  if (!templ) return;
  // The template itself stays hidden; each copy is switched on only after its text is set.
  templ->node()->setActive(false);
  // Copies go beside the template, so they share its parent's layout; a template without a parent
  // puts them under this node.
  Node* into = templ->node()->parent() ? templ->node()->parent() : node();
  for (const std::string& p : t.paragraphs) {
    Node* copy = instantiate(*templ->node(), into);
    // built_ grows after each copy, so names run Paragraph1, Paragraph2 and so on, and
    // paragraphCount() gives the total.
    copy->setName("Paragraph" + std::to_string(built_ + 1));
    if (auto* l = copy->getComponent<Label>()) l->setText(p);
    copy->setActive(true);
    ++built_;
  }
}

void TopicVideos::describe(Fields& f) {
  f("topic", topic);
  f("entryTemplate", entryTemplate);
  f("manager", manager);
}

void TopicVideos::onCreate() {
  Node* templ = entryTemplate.get();
  if (!topic || !templ) {
    Log::warning("TopicVideos: the list needs its topic and an entry template", node());
    return;
  }
  templ->setActive(false);
  Node* into = templ->parent() ? templ->parent() : node();
  const int language = content::captionLanguage(node());
  for (size_t i = 0; i < topic->videos.size(); ++i) {
    Node* copy = instantiate(*templ, into);
    copy->setName("Video" + std::to_string(i + 1));
    // The title goes on the entry's child named "Label" (the entry may carry other labels, a play
    // sign).
    Node* titleNode = copy->find("Label");
    Label* title =
        titleNode ? titleNode->getComponent<Label>() : copy->getComponentInChildren<Label>(true);
    if (title) title->setText(topic->videoTitle(i, language));
    if (auto* b = copy->getComponent<Button>()) {
      // The listener outlives this loop, so it keeps its own copies of the manager reference and
      // the address. The manager is tested at the tap.
      Ref<LearnModuleManager> m = manager;
      std::string url = topic->videos[i].url;
      b->onClick.addListener([m, url] {
        if (m) m->OpenVideoLink(url);
      });
    }
    copy->setActive(true);
  }
}

void TopicCaption::onEnable() {
  if (!topic) return;
  if (auto* l = node()->getComponent<Label>())
    l->setText(topic->text(content::captionLanguage(node())).title);
}

}  // namespace el

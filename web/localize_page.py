"""Writes the page's index.html from its template and the texts of every language (one file per
language, web/texts/<language>.json, which a translator reads and mends): the English texts go
into the elements that name them (data-text="key" gives the element's text, data-label="key"
its aria-label; keys no element shows wait in <template id="texts">), the <noscript> text goes
in in every language, each marked with its language and direction, and <template id="languages">
lists the other languages' files, which the page loads for a visitor of that language.
Usage: localize_page.py OUTPUT TEMPLATE TEXT_FILE..."""

import html
import json
import os
import re
import sys

ENGLISH = "en"


def read_texts(paths):
    texts = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            texts[os.path.basename(path)[:-len(".json")]] = json.load(f)
    english = set(texts[ENGLISH])
    for language, table in texts.items():
        if set(table) != english:
            sys.exit("localize_page: %s.json has other keys than en.json: %s"
                     % (language, ", ".join(sorted(set(table) ^ english))))
    return texts


def localized(template, texts):
    english = texts[ENGLISH]
    used = set()

    def text(match):
        used.add(match.group(3))
        return match.group(1) + html.escape(english[match.group(3)], quote=False) + match.group(4)

    def label(match):
        used.add(match.group(1))
        return '%s aria-label="%s"' % (match.group(0), html.escape(english[match.group(1)]))

    page = re.sub(r'(<(\w+)\b[^>]*\bdata-text="([\w-]+)"[^>]*>)(</\2>)', text, template)
    page = re.sub(r'\bdata-label="([\w-]+)"', label, page)
    # (the language's own name is for its translator; its direction and <noscript> text are
    # placed below)
    unused = [key for key in english if key not in used | {"language", "dir", "noscript"}]
    waiting = "".join('<span data-text="%s">%s</span>' % (key, html.escape(english[key], quote=False))
                      for key in unused)
    others = sorted(language for language in texts if language != ENGLISH)
    files = "".join('<data lang="%s" value="%s.json"></data>' % (language, language)
                    for language in others)
    noscript = "".join('<p lang="%s" dir="%s">%s</p>\n' % (
        language, texts[language]["dir"], html.escape(texts[language]["noscript"], quote=False))
        for language in [ENGLISH] + others)
    for empty, filled in (('<template id="texts"></template>',
                           '<template id="texts">%s</template>' % waiting),
                          ('<template id="languages"></template>',
                           '<template id="languages">%s</template>' % files),
                          ("<noscript></noscript>",
                           '<noscript><div class="message">\n%s</div></noscript>' % noscript)):
        if empty not in page:
            sys.exit("localize_page: the template has no %s" % empty)
        page = page.replace(empty, filled)
    return page


def main():
    output, template_path, text_paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    page = localized(template, read_texts(text_paths))
    partial = output + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(partial, output)


if __name__ == "__main__":
    main()

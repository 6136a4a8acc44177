// The page's words in the visitor's language: the one ?lang= names, else the first of the
// browser's languages (navigator.languages) that the page has, else English. English is in
// index.html itself; another language's texts come from its own file (index.html names each in
// <template id="languages">) and take the place of the English in every element that names a
// text (data-text: its text, data-label: its aria-label). The document then has that language
// and its direction: Arabic and Hebrew read right to left, and the style sheet mirrors the
// panel for them. The other scripts wait for page.textsReady before they show any words.
(function (page) {
  'use strict';

  var english = 'en';
  var files = {};
  Array.prototype.forEach.call(
    document.getElementById('languages').content.querySelectorAll('data'), function (entry) {
      files[entry.getAttribute('lang')] = entry.getAttribute('value');
    });

  // English, as index.html holds it.
  var texts = {};
  function eachNamed(root, take) {
    Array.prototype.forEach.call(root.querySelectorAll('[data-text]'), function (element) {
      take(element, 'data-text');
    });
    Array.prototype.forEach.call(root.querySelectorAll('[data-label]'), function (element) {
      take(element, 'data-label');
    });
  }
  function readEnglish(element, kind) {
    var key = element.getAttribute(kind);
    texts[key] = kind === 'data-text' ? element.textContent : element.getAttribute('aria-label');
  }
  eachNamed(document, readEnglish);
  eachNamed(document.getElementById('texts').content, readEnglish);

  // The page's language for a language tag (de-AT, zh-TW, pt-PT), or null. Chinese goes by its
  // script (Traditional for Taiwan, Hong Kong and Macao unless the tag says Hans), every
  // Portuguese by Brazil's.
  function ours(tag) {
    var parts = String(tag).toLowerCase().split(/[-_]/);
    var language = parts[0];
    if (language === 'zh') {
      var traditional = parts.indexOf('hant') >= 0 || (parts.indexOf('hans') < 0 &&
          (parts.indexOf('tw') >= 0 || parts.indexOf('hk') >= 0 || parts.indexOf('mo') >= 0));
      language = traditional ? 'zh-Hant' : 'zh-Hans';
    } else if (language === 'pt') {
      language = 'pt-BR';
    }
    return language === english || files.hasOwnProperty(language) ? language : null;
  }

  function chosen() {
    var asked = new URLSearchParams(window.location.search).get('lang');
    var wishes = (asked ? [asked] : []).concat(navigator.languages || [navigator.language]);
    for (var i = 0; i < wishes.length; i += 1) {
      var language = ours(wishes[i]);
      if (language) return language;
    }
    return english;
  }

  function readTexts(name) {
    if (window.location.protocol !== 'file:') {
      return fetch(name).then(function (response) {
        if (!response.ok) throw new Error(name + ': ' + response.status);
        return response.json();
      });
    }
    // From a disk only a request of the old kind reads a file, where the browser allows it.
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('GET', name);
      request.responseType = 'json';
      request.onload = function () {
        if (request.response) resolve(request.response);
        else reject(new Error(name));
      };
      request.onerror = reject;
      request.send();
    });
  }

  function use(table) {
    Object.keys(texts).forEach(function (key) {
      if (typeof table[key] === 'string') texts[key] = table[key];
    });
    document.documentElement.lang = page.language;
    document.documentElement.dir = table.dir === 'rtl' ? 'rtl' : 'ltr';
    eachNamed(document, function (element, kind) {
      var text = texts[element.getAttribute(kind)];
      if (kind === 'data-text') element.textContent = text;
      else element.setAttribute('aria-label', text);
    });
  }

  page.language = chosen();
  // The language's file, which the service worker keeps once it has passed through it.
  page.languageFile = page.language === english ? null : files[page.language];
  // A page that cannot have its language's file (offline before it was kept) stays English.
  page.textsReady = page.languageFile === null ? Promise.resolve() :
    readTexts(page.languageFile).then(use).catch(function () {});
  // A text in the page's language; {name} in it stands for the value given by that name.
  page.text = function (key, values) {
    return texts[key].replace(/\{(\w+)\}/g, function (whole, name) {
      return values && values.hasOwnProperty(name) ? String(values[name]) : whole;
    });
  };
})(window.quorlin1Page = window.quorlin1Page || {});

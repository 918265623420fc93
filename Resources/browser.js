// The browser's page script. The web view has no script engine: it answers these same calls from
// the parsed page, and this file states what each answer is.

// Links meant for a new window open in this one, with "#openfvpu" appended so the browser can ask
// before it follows them.
function fixPopups() {
    var links = document.getElementsByTagName('a');
    for (var i = 0; i < links.length; i++) {
        var link = links[i];
        if ((link.getAttribute('target') || '').toLowerCase() === '_blank') {
            link.removeAttribute('target');
            link.setAttribute('href', link.href + '#openfvpu');
        }
    }
    window.open = function (address) {
        window.location.href = address + '#openfvpu';
        return null;
    };
}

// What lies under a page point: "tag|address" pairs joined by ",", innermost first, for the
// enclosing link ("link"), a picture ("img") and a video ("video"), each at most once.
function MyAppGetHTMLElementsAtPoint(x, y) {
    var found = {};
    var pairs = [];
    var element = document.elementFromPoint(x - window.pageXOffset, y - window.pageYOffset);
    for (; element; element = element.parentNode) {
        var tag = element.tagName ? element.tagName.toLowerCase() : '';
        var name = null, address = null;
        if (tag === 'a' && element.href) { name = 'link'; address = element.href; }
        else if (tag === 'img' && element.src) { name = 'img'; address = element.src; }
        else if (tag === 'video') {
            name = 'video';
            address = element.src || (element.getElementsByTagName('source')[0] || {}).src;
        }
        if (name && address && !found[name]) {
            found[name] = true;
            pairs.push(name + '|' + address);
        }
    }
    return pairs.join(',');
}

// The title of the video the page shows: the first video element's title attribute, else "".
function MyAppGetVideoTitle() {
    var video = document.getElementsByTagName('video')[0];
    return (video && video.getAttribute('title')) || '';
}

// Hover pictures and the full-height table of the navigation page.
function changeImageState(image, over) {
    image.style.opacity = over ? "0.8" : "1";
}

function setFullHeight(id) {
    var table = document.getElementById(id);
    if (table)
        table.style.height = (document.documentElement.clientHeight || document.body.clientHeight) + "px";
}

// The sheet's parts that the page carries inert, gzip-compressed and base64-encoded (the
// calculator's start pays for every byte the page holds, wherever it stands): unpacked by the
// browser's own gzip when first wanted.
export async function unpackedBytes(template, id) {
  const text = document.getElementById(template).content.getElementById(id).textContent;
  return new Response(new Blob([QUORVANE_BYTES(text)]).stream()
                          .pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
}

export async function unpackedText(template, id) {
  return new TextDecoder().decode(await unpackedBytes(template, id));
}

-- A pandoc filter for the guide's plain-text form, the one Notepad shows:
-- what pandoc's plain writer would otherwise leave as layout it cannot
-- wrap, or drop, is turned into text here, and the lines that wrap.py
-- (run on pandoc's output) must treat apart are marked with a character
-- of Unicode's private use area, which wrap.py takes out again:
--   U+E000  a line of a code block, never wrapped;
--   U+E001  a heading of the first level, U+E002 of a lower one,
--           underlined by wrap.py;
--   U+E003  and U+E004 around an inline command or option, which wrap.py
--           never breaks, so that a command is read and copied whole.
-- A table becomes a list of its rows: pandoc lays a table out in columns
-- that wrap only at spaces, and a Japanese cell has none, so its lines ran
-- to hundreds of columns. A picture becomes its caption and its file in
-- the package's pictures folder; a link keeps its target.
--
-- The word that names a picture comes from the metadata field
-- `picture-word` (pandoc -M picture-word=...).

local picture_word = "Picture"

local function stringify(inlines)
  return pandoc.utils.stringify(inlines)
end

local function Meta(meta)
  if meta["picture-word"] then
    picture_word = stringify(meta["picture-word"])
  end
end

local function Header(header)
  local mark = header.level == 1 and "\u{E001}" or "\u{E002}"
  table.insert(header.content, 1, pandoc.Str(mark))
  return header
end

local function CodeBlock(block)
  local lines = {}
  for line in (block.text .. "\n"):gmatch("(.-)\n") do
    table.insert(lines, "\u{E000}" .. line)
  end
  block.text = table.concat(lines, "\n")
  return block
end

local function Code(code)
  return pandoc.Str("\u{E003}" .. code.text .. "\u{E004}")
end

local function Image(image)
  local file = image.src:gsub("^.*/", "")
  local caption = stringify(image.caption)
  return pandoc.Str("[" .. picture_word .. ": " .. caption .. " (pictures\\" .. file .. ")]")
end

local function Link(link)
  local text = stringify(link.content)
  if link.target:sub(1, 1) == "#" or link.target == text then
    return link.content
  end
  local result = link.content
  table.insert(result, pandoc.Str(" (" .. link.target .. ")"))
  return result
end

-- The cells of a row, as lists of blocks.
local function cells_of(row)
  local cells = {}
  for _, cell in ipairs(row.cells) do
    table.insert(cells, cell.contents)
  end
  return cells
end

-- Each row of the body becomes an item of a definition list: its first
-- cell the term, the others below it. With more than two columns each cell
-- is led by its column's heading, so that the reader knows which it is.
local function Table(tbl)
  local headings = {}
  for _, row in ipairs(tbl.head.rows) do
    for index, cell in ipairs(cells_of(row)) do
      headings[index] = stringify(cell)
    end
  end
  local items = {}
  for _, body in ipairs(tbl.bodies) do
    for _, row in ipairs(body.body) do
      local cells = cells_of(row)
      local term = pandoc.utils.blocks_to_inlines(cells[1] or {})
      if #cells > 2 and headings[1] and headings[1] ~= "" then
        table.insert(term, 1, pandoc.Str(headings[1] .. ": "))
      end
      local definition = {}
      for index = 2, #cells do
        local inlines = pandoc.utils.blocks_to_inlines(cells[index])
        if #cells > 2 and headings[index] and headings[index] ~= "" then
          table.insert(inlines, 1, pandoc.Str(headings[index] .. ": "))
        end
        table.insert(definition, pandoc.Plain(inlines))
      end
      table.insert(items, { term, { definition } })
    end
  end
  return pandoc.DefinitionList(items)
end

return {
  { Meta = Meta },
  { Header = Header, CodeBlock = CodeBlock, Code = Code, Image = Image, Link = Link, Table = Table },
}

<?xml version="1.0" encoding="utf-8"?>
<resources>
	<resource name="font_small" type="font" space="5" scale="1">
		<texture name="font_small_atlas"/>
		<symbol char="32" rect="2 2 2 21" left="0" right="5"/>
		<symbol char="33" rect="4 2 6 21" left="2" right="2"/>
		<symbol char="65" rect="56 2 67 21" left="1" right="0"/>
	</resource>
</resources>
